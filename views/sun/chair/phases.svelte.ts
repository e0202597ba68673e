// The chair scene's phases: each run watches the sunset for its duration,
// then reads the clock once and shows the closing words. A new run or the
// scene's removal cancels the timer of the run before.

export type ChairPhase = 'watching' | 'after';

/** How long one sunset plays, unless the host says otherwise. */
export const SUNSET_MS = 30_000;

/** What the chair scene gives a run, read afresh at each use; `now` is read once at the end of each sunset. */
export type ChairProps = { readonly now: () => number; readonly durationMs?: number };

export class ChairRun {
  private readonly props: () => ChairProps;
  private timer: ReturnType<typeof setTimeout> | undefined;

  phase = $state<ChairPhase>('watching');
  /** Changes with every new sunset, so the sky and the sun start afresh. */
  run = $state(0);
  /** The clock reading when the last sunset ended; 0 before the first ends. */
  endTime = $state(0);

  constructor(props: () => ChairProps) {
    this.props = props;
  }

  /** Starts the current run: watching, with its timer. */
  start(): void {
    this.stop();
    this.phase = 'watching';
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.endTime = this.props().now();
      this.phase = 'after';
    }, this.props().durationMs ?? SUNSET_MS);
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
