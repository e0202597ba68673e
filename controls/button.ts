// The action button's behaviour, apart from its markup: status, live text,
// two-step confirmation and their timers.

import { failureMessage } from './failure';
import { readHoldTime } from './hold';
import { isPending, pageTimers, type Timers } from './timers';

export type ButtonStatus = 'idle' | 'loading' | 'success' | 'error';
export type ButtonVariant = 'plate' | 'primary' | 'quiet' | 'danger' | (string & {});
export type ButtonSize = 'xs' | 'sm' | 'md' | 'lg' | 'xl';

/** The button's built-in texts; a view may give its own. */
export const buttonTexts = {
  busy: 'Working',
  done: 'Done',
  fail: 'That did not work. Try again.',
} as const;

export const defaultConfirmFor = 4000;

export interface ButtonSettings<E> {
  readonly status: ButtonStatus | undefined;
  readonly confirm: string | undefined;
  readonly confirmFor: number;
  readonly busyText: string;
  readonly doneText: string;
  readonly failText: string;
  readonly onclick: ((event: E) => unknown) | undefined;
}

export interface ButtonView {
  readonly status: ButtonStatus;
  readonly armed: boolean;
  readonly live: string;
}

export interface ClassOptions {
  readonly variant: string;
  readonly size: string;
  readonly iconOnly: boolean;
  readonly block: boolean;
  readonly extra: string;
}

export function buttonClass({ variant, size, iconOnly, block, extra }: ClassOptions): string {
  return [
    'tesk-btn',
    variant !== 'plate' && variant !== '' ? `tesk-btn--${variant}` : '',
    size !== 'md' && size !== '' ? `tesk-btn--${size}` : '',
    iconOnly ? 'tesk-btn--icon' : '',
    block ? 'tesk-btn--block' : '',
    extra.trim(),
  ]
    .filter(Boolean)
    .join(' ');
}

export class ButtonCore<E extends { preventDefault(): void }> {
  #status: ButtonStatus = 'idle';
  #armed = false;
  #live = '';
  #successTimer: unknown = undefined;
  #armTimer: unknown = undefined;
  #run = 0;
  #gone = false;

  constructor(
    private readonly settings: () => ButtonSettings<E>,
    private readonly onchange: (view: ButtonView) => void,
    private readonly holdTime: () => number = readHoldTime,
    private readonly timers: Timers = pageTimers,
  ) {}

  get view(): ButtonView {
    return { status: this.#status, armed: this.#armed, live: this.#live };
  }

  /** The status on show: the view's when it drives it, else the button's own. */
  shown(): ButtonStatus {
    return this.settings().status ?? this.#status;
  }

  click(event: E, disabled: boolean): void {
    if (this.#gone) return;
    const settings = this.settings();
    if (disabled || this.shown() === 'loading') {
      event.preventDefault();
      return;
    }
    if (hasText(settings.confirm) && !this.#armed) {
      this.#armed = true;
      this.#live = settings.confirm;
      this.#clearArmTimer();
      this.#armTimer = this.timers.set(() => {
        this.#armTimer = undefined;
        this.#disarm();
      }, settings.confirmFor);
      this.#emit();
      return;
    }
    if (this.#armed) {
      this.#armed = false;
      this.#clearArmTimer();
      this.#emit();
    }

    let answer: unknown;
    try {
      answer = settings.onclick?.(event);
    } catch (failure) {
      // A throw is a failure too; it must not escape the button.
      if (settings.status !== undefined) {
        console.error('controls: a button action failed', failure);
      } else {
        this.#clearSuccessTimer();
        this.#fail(failure, settings.failText);
      }
      return;
    }
    if (!isPending(answer)) return;
    if (settings.status !== undefined) {
      // The view drives the status and handles its own answer; only keep a
      // rejection from going unhandled.
      Promise.resolve(answer).catch(() => {});
      return;
    }

    this.#clearSuccessTimer();
    const run = ++this.#run;
    this.#status = 'loading';
    this.#live = settings.busyText;
    this.#emit();
    Promise.resolve(answer).then(
      () => {
        if (run !== this.#run || this.#gone) return;
        this.#status = 'success';
        this.#live = this.settings().doneText;
        this.#successTimer = this.timers.set(() => {
          this.#successTimer = undefined;
          this.#status = 'idle';
          this.#emit();
        }, this.holdTime());
        this.#emit();
      },
      (failure: unknown) => {
        if (run !== this.#run || this.#gone) return;
        this.#fail(failure, this.settings().failText);
      },
    );
  }

  keydown(key: string): void {
    if (key === 'Escape') this.#disarm();
  }

  blur(): void {
    this.#disarm();
  }

  destroy(): void {
    this.#gone = true;
    this.#clearArmTimer();
    this.#clearSuccessTimer();
  }

  #fail(failure: unknown, fallback: string): void {
    this.#status = 'error';
    this.#live = failureMessage(failure, fallback);
    this.#emit();
  }

  #disarm(): void {
    this.#clearArmTimer();
    if (!this.#armed) return;
    this.#armed = false;
    this.#emit();
  }

  #clearArmTimer(): void {
    if (this.#armTimer !== undefined) this.timers.clear(this.#armTimer);
    this.#armTimer = undefined;
  }

  #clearSuccessTimer(): void {
    if (this.#successTimer !== undefined) this.timers.clear(this.#successTimer);
    this.#successTimer = undefined;
  }

  #emit(): void {
    if (!this.#gone) this.onchange(this.view);
  }
}

function hasText(text: string | undefined): text is string {
  return text !== undefined && text !== '';
}
