// The chair scene's phases: each run watches the sunset for its duration,
// then reads the clock once and shows the closing words. A new run or the
// scene's removal cancels the timer of the run before.

export type ChairPhase = 'watching' | 'after';

/** How long one sunset plays, unless the host says otherwise. */
export const SUNSET_MS = 30_000;

export class ChairRun {
  private readonly now: () => number;
  private readonly durationMs: number;
  private timer: ReturnType<typeof setTimeout> | undefined;

  phase = $state<ChairPhase>('watching');
  /** Changes with every new sunset, so the sky and the sun start afresh. */
  run = $state(0);
  /** The clock reading when the last sunset ended; 0 before the first ends. */
  endTime = $state(0);

  constructor(now: () => number, durationMs: number = SUNSET_MS) {
    this.now = now;
    this.durationMs = durationMs;
  }

  /** Starts the current run: watching, with its timer. */
  start(): void {
    this.stop();
    this.phase = 'watching';
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.endTime = this.now();
      this.phase = 'after';
    }, this.durationMs);
  }

  /** "Watch it again": a new run from the beginning. */
  again(): void {
    this.run += 1;
    this.start();
  }

  /** A tap leaves only while the sun is going down. */
  get closesOnTap(): boolean {
    return this.phase === 'watching';
  }

  stop(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }
}
