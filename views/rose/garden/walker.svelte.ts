// The gardener who walks around the planet to the place of each act. The
// walker holds the current act, the angle it stands at, and the two timers it
// runs: the return to rest after an act and the walk itself. Acts go by the
// words the care log stores them under.

import { pageTimers, type Timers } from '../../../controls/timers';
import type { GardenAct } from '../../../model/acts';
import type { Pose } from '../../gardener/figure';

export type Act = 'idle' | GardenAct;

/** Where each act puts the gardener (rim angle) and how it stands there. */
export const ACTS: { readonly [A in Act]: { readonly angle: number; readonly pose: Pose } } = Object.freeze({
  idle: Object.freeze({ angle: -28, pose: 'stand' }),
  water: Object.freeze({ angle: -15, pose: 'pour' }),
  weed: Object.freeze({ angle: 4, pose: 'pull' }),
  petals: Object.freeze({ angle: 20, pose: 'sweep' }),
  shade: Object.freeze({ angle: -18, pose: 'carry' }),
  touch: Object.freeze({ angle: -10, pose: 'reach' }),
});

export const WALK = Object.freeze({
  /** How long a walk takes, whatever its length. */
  ms: 900,
  /** How long an act lasts before the gardener goes back to rest. */
  actMs: 1600,
  /** The shorter act after a weed is pulled. */
  weedMs: 900,
});

/** The share of the way walked after the share `p` of the time: quadratic ease-in-out. */
export function easeInOut(p: number): number {
  const q = Math.min(1, Math.max(0, p));
  return q < 0.5 ? 2 * q * q : 1 - (2 - 2 * q) ** 2 / 2;
}

/** The display's frames, or a stand-in for them in tests. */
export interface Frames {
  now(): number;
  request(step: (now: number) => void): unknown;
  cancel(handle: unknown): void;
}

export const pageFrames: Frames = {
  now: () => performance.now(),
  request: (step) => requestAnimationFrame(step),
  cancel: (handle) => cancelAnimationFrame(handle as number),
};

export function isAct(kind: unknown): kind is Act {
  return typeof kind === 'string' && Object.hasOwn(ACTS, kind);
}

export type WalkerOptions = {
  /** Under reduced motion the gardener jumps to each place. */
  readonly reduced: boolean;
  readonly timers?: Timers;
  readonly frames?: Frames;
};

export class Walker {
  current = $state<Act>('idle');
  angle = $state(ACTS.idle.angle);

  get pose(): Pose {
    return ACTS[this.current].pose;
  }

  private readonly reduced: boolean;
  private readonly timers: Timers;
  private readonly frames: Frames;
  private returning: unknown = null;
  private frame: unknown = null;

  constructor({ reduced, timers = pageTimers, frames = pageFrames }: WalkerOptions) {
    this.reduced = reduced;
    this.timers = timers;
    this.frames = frames;
  }

  /**
   * Sets the current act and cancels any pending return; every act but
   * "water" (which lasts as long as the pour) returns to "idle" after
   * `duration` ms. Unknown kinds are ignored.
   */
  act(kind: Act, duration: number = WALK.actMs): void {
    if (!isAct(kind)) return;
    this.cancelReturn();
    this.become(kind);
    if (kind === 'water') return;
    const ms = Number.isFinite(duration) && duration >= 0 ? duration : WALK.actMs;
    this.returning = this.timers.set(() => {
      this.returning = null;
      this.become('idle');
    }, ms);
  }

  /** Follows the pour: the act is "water" while it lasts and "idle" at once after it. */
  pour(pouring: boolean): void {
    if (pouring) this.act('water');
    else if (this.current === 'water') this.become('idle');
  }

  /** Stops the return timer and any walk, for good. */
  stop(): void {
    this.cancelReturn();
    this.cancelWalk();
  }

  private become(kind: Act): void {
    if (kind === this.current) return;
    this.current = kind;
    this.walkTo(ACTS[kind].angle);
  }

  private cancelReturn(): void {
    if (this.returning !== null) this.timers.clear(this.returning);
    this.returning = null;
  }

  private cancelWalk(): void {
    if (this.frame !== null) this.frames.cancel(this.frame);
    this.frame = null;
  }

  private walkTo(target: number): void {
    this.cancelWalk();
    const from = this.angle;
    if (this.reduced || from === target) {
      this.angle = target;
      return;
    }
    const start = this.frames.now();
    const step = (now: number) => {
      const p = (now - start) / WALK.ms;
      this.angle = p >= 1 ? target : from + (target - from) * easeInOut(p);
      this.frame = p >= 1 ? null : this.frames.request(step);
    };
    this.frame = this.frames.request(step);
  }
}
