// The pending action both the action button and the text field run: the
// action is called, a pending answer makes it busy, its success makes it done
// for the hold time and then idle again, and a throw or a rejection makes it
// fail. Runs are counted, so an earlier run's late answer changes nothing,
// and nothing changes once the control has gone.

import { readHoldTime } from './hold';
import { isPending, pageTimers, type Timers } from './timers';

export type Phase = 'idle' | 'busy' | 'done' | 'error';

/** What the control does at each step of one run; the phase is already set when a step is called. */
export interface PendingSteps {
  /**
   * The view shows a status of its own: a pending answer is only kept from
   * going unhandled, and a throw is written to the console as `thrown`.
   */
  readonly driven: boolean;
  readonly thrown: string;
  /** An answer that is not pending, from an action the view does not drive. */
  readonly settled?: () => void;
  readonly busy: () => void;
  /** The pending answer succeeded; the control may `hold()` the done phase or `rest()`. */
  readonly done: () => void;
  readonly failed: (failure: unknown) => void;
}

export class PendingAction {
  #phase: Phase = 'idle';
  #run = 0;
  #holdTimer: unknown = undefined;
  #gone = false;

  constructor(
    /** Called when the hold ends and the phase goes back to idle on its own. */
    private readonly onrest: () => void,
    private readonly holdTime: () => number = readHoldTime,
    private readonly timers: Timers = pageTimers,
  ) {}

  get phase(): Phase {
    return this.#phase;
  }

  get gone(): boolean {
    return this.#gone;
  }

  /** Calls the action and follows its answer through the steps. */
  run(action: () => unknown, steps: PendingSteps): void {
    if (this.#gone) return;
    let answer: unknown;
    try {
      answer = action();
    } catch (failure) {
      // A throw is a failure too; it must not escape the control.
      if (steps.driven) {
        console.error(steps.thrown, failure);
      } else {
        this.stopHold();
        this.#phase = 'error';
        steps.failed(failure);
      }
      return;
    }
    if (steps.driven) {
      if (isPending(answer)) Promise.resolve(answer).catch(() => {});
      return;
    }
    if (!isPending(answer)) {
      steps.settled?.();
      return;
    }

    this.stopHold();
    const run = ++this.#run;
    this.#phase = 'busy';
    steps.busy();
    Promise.resolve(answer).then(
      () => {
        if (run === this.#run && !this.#gone) steps.done();
      },
      (failure: unknown) => {
        if (run !== this.#run || this.#gone) return;
        this.#phase = 'error';
        steps.failed(failure);
      },
    );
  }

  /** Done, for the hold time; then idle again. */
  hold(): void {
    this.stopHold();
    this.#phase = 'done';
    this.#holdTimer = this.timers.set(() => {
      this.#holdTimer = undefined;
      this.#phase = 'idle';
      if (!this.#gone) this.onrest();
    }, this.holdTime());
  }

  /** Idle at once; a hold in progress ends. */
  rest(): void {
    this.stopHold();
    this.#phase = 'idle';
  }

  /** Ends a hold in progress, leaving the phase as it stands. */
  stopHold(): void {
    if (this.#holdTimer !== undefined) this.timers.clear(this.#holdTimer);
    this.#holdTimer = undefined;
  }

  destroy(): void {
    this.#gone = true;
    this.stopHold();
  }
}
