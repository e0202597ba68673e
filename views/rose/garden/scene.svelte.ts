// What the garden scene does with a press: which gesture it starts, what each
// sample adds, and what the release or a cancel makes of it. The component
// only collects samples; every decision is here.

import { copy } from '../../../copy/deck';
import type { DailyAct, GardenAct } from '../../../model/acts';
import { petalGroundXs, clampCount, WEED_ANGLES, type Point } from './geometry';
import { inDropZone, isPull, isSweep, roseGesture, tiltOf, type Sample } from './gestures';
import { WALK, type Walker } from './walker.svelte';

export type GestureKind = 'rose' | 'can' | 'weed' | 'sweep' | 'windbreak';

/** What a press landed on: a prop, a weed by its index, or the open picture. */
export type PressTarget =
  | { readonly kind: 'rose' | 'can' | 'windbreak' | 'picture' }
  | { readonly kind: 'weed'; readonly index: number };

/** The events the scene raises to the rose screen. */
export type SceneEvents = {
  readonly onrose?: () => void;
  readonly onstroke?: () => void;
  readonly onpourstart?: () => void;
  readonly onpourtilt?: (tilt: number) => void;
  readonly onpourend?: () => void;
  /** An act of care other than watering, made by its gesture. */
  readonly oncare?: (act: DailyAct) => void;
};

/** The inputs the gestures read, as they stand at the moment of reading. */
export type SceneInputs = SceneEvents & {
  readonly weeds: number;
  readonly petals: number;
  readonly wind: boolean;
  readonly pouring: boolean;
};

type Gesture = {
  readonly kind: GestureKind;
  readonly pointer: number;
  readonly weed: number;
  readonly samples: Sample[];
};

export class Scene {
  /** The last line of what the gardener did; stays until the next. */
  narration = $state('');
  /** Counts the lines, so that the same line said twice is heard twice. */
  said = $state(0);
  /** The windbreak's drag point while it is held. */
  drag = $state<Point | null>(null);
  /** Indexes of the weeds pulled since the count shown last changed. */
  pulled = $state<readonly number[]>([]);

  /** The scene's inputs as they stand now. */
  private readonly inputs: () => SceneInputs;
  private readonly walker: Walker;
  private gesture: Gesture | null = null;
  private weedsShown = 0;

  constructor(inputs: () => SceneInputs, walker: Walker) {
    this.inputs = inputs;
    this.walker = walker;
    this.weedsShown = inputs().weeds;
  }

  /** The weeds to draw: indexes among the shown ones that are still standing. */
  get standingWeeds(): readonly number[] {
    return Array.from({ length: this.weedsDrawn }, (_, i) => i).filter((i) => !this.pulled.includes(i));
  }

  /** A count beyond the places on the rim shows as many weeds as there are places. */
  private get weedsDrawn(): number {
    return clampCount(this.inputs().weeds, WEED_ANGLES.length);
  }

  get inProgress(): GestureKind | null {
    return this.gesture?.kind ?? null;
  }

  /** A new count of weeds is a new day's count (or the care was logged): every weed stands again. */
  weedsChanged(count: number): void {
    if (count === this.weedsShown) return;
    this.weedsShown = count;
    this.pulled = [];
  }

  /**
   * A press. Gives whether a gesture started; when it did, the component takes
   * the press over (no browser action, no sweep, the pointer captured).
   */
  press(target: PressTarget, sample: Sample, pointer: number): boolean {
    if (this.gesture) return false;
    const kind = this.startKind(target);
    if (!kind) return false;
    this.gesture = { kind, pointer, weed: target.kind === 'weed' ? target.index : -1, samples: [sample] };
    if (kind === 'windbreak') this.drag = { x: sample.x, y: sample.y };
    if (kind === 'can') this.inputs().onpourstart?.();
    return true;
  }

  move(sample: Sample, pointer: number): void {
    const gesture = this.own(pointer);
    if (!gesture) return;
    gesture.samples.push(sample);
    if (gesture.kind === 'can') this.inputs().onpourtilt?.(tiltOf(gesture.samples[0], sample));
    if (gesture.kind === 'windbreak') this.drag = { x: sample.x, y: sample.y };
  }

  release(sample: Sample, pointer: number): void {
    const gesture = this.own(pointer);
    if (!gesture) return;
    this.gesture = null;
    const samples = [...gesture.samples, sample];
    switch (gesture.kind) {
      case 'rose':
        return this.roseDone(samples);
      case 'can':
        this.inputs().onpourend?.();
        return this.say(copy.scene.did.water);
      case 'weed':
        return this.weedDone(gesture.weed, samples);
      case 'sweep':
        return this.sweepDone(samples);
      case 'windbreak':
        this.drag = null;
        // The wind may have dropped while the windbreak was held; then it is not shown, and sets nothing.
        if (!this.inputs().wind || !inDropZone(sample)) return;
        return this.cared('shade');
    }
  }

  /** The system took the press away: the gesture is dropped, and a held can is let go. */
  cancel(pointer: number): void {
    const gesture = this.own(pointer);
    if (!gesture) return;
    this.gesture = null;
    this.drag = null;
    if (gesture.kind === 'can') this.inputs().onpourend?.();
  }

  /** Enter or Space on the rose target; gives whether the key was taken (its default prevented). */
  key(key: string, repeat: boolean): boolean {
    if (key !== 'Enter' && key !== ' ') return false;
    if (!repeat) this.inputs().onrose?.();
    return true;
  }

  /**
   * A click on her that no pointer made (a screen reader's press, say) opens
   * her ring as Enter does; a pointer's click follows a press already judged.
   */
  click(fromPointer: boolean): void {
    if (!fromPointer) this.inputs().onrose?.();
  }

  private own(pointer: number): Gesture | null {
    return this.gesture && this.gesture.pointer === pointer ? this.gesture : null;
  }

  private startKind(target: PressTarget): GestureKind | null {
    switch (target.kind) {
      case 'rose':
        return 'rose';
      case 'can':
        return this.inputs().pouring ? null : 'can';
      case 'windbreak':
        return this.inputs().wind ? 'windbreak' : null;
      case 'weed':
        return this.standingWeeds.includes(target.index) ? 'weed' : null;
      case 'picture':
        return this.inputs().petals > 0 ? 'sweep' : null;
    }
  }

  private roseDone(samples: readonly Sample[]): void {
    const kind = roseGesture(samples);
    if (kind === 'tap') this.inputs().onrose?.();
    if (kind !== 'stroke') return;
    this.did('touch');
    this.inputs().onstroke?.();
  }

  private weedDone(index: number, samples: readonly Sample[]): void {
    // Only a weed still standing can be pulled: not one pulled already, nor one a new count took away.
    if (!isPull(samples) || !this.standingWeeds.includes(index)) return;
    this.pulled = [...this.pulled, index];
    this.did('weed', WALK.weedMs);
    // Counted against the weeds drawn, so a count above the places can still be finished.
    if (this.pulled.length >= this.weedsDrawn) this.inputs().oncare?.('weed');
  }

  private sweepDone(samples: readonly Sample[]): void {
    if (this.inputs().petals <= 0 || !isSweep(samples, petalGroundXs(this.inputs().petals))) return;
    this.cared('petals');
  }

  /** The gardener makes an act and the scene says so. */
  private did(act: GardenAct, duration?: number): void {
    this.walker.act(act, duration);
    this.say(copy.scene.did[act]);
  }

  /** An act of care made by its gesture, done and raised. */
  private cared(act: DailyAct): void {
    this.did(act);
    this.inputs().oncare?.(act);
  }

  private say(line: string): void {
    this.narration = line;
    this.said += 1;
  }
}
