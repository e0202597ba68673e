// The action button's behaviour, apart from its markup: status, live text,
// two-step confirmation and their timers. The action itself runs through
// the pending action the text field runs too.

import { copy } from '../copy/deck';
import { failureMessage } from './failure';
import { readHoldTime } from './hold';
import { PendingAction, type Phase } from './pending';
import { pageTimers, type Timers } from './timers';

export type ButtonStatus = 'idle' | 'loading' | 'success' | 'error';
export type ButtonVariant = 'plate' | 'primary' | 'quiet' | 'danger' | (string & {});
export type ButtonSize = 'xs' | 'sm' | 'md' | 'lg' | 'xl';

/** The button's built-in texts; a view may give its own. */
export const buttonTexts = copy.controls.button;

/** The status each phase of the action shows as. */
const statusOf: { readonly [P in Phase]: ButtonStatus } = {
  idle: 'idle',
  busy: 'loading',
  done: 'success',
  error: 'error',
};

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
  #armed = false;
  #live = '';
  #armTimer: unknown = undefined;
  readonly #action: PendingAction;

  constructor(
    private readonly settings: () => ButtonSettings<E>,
    private readonly onchange: (view: ButtonView) => void,
    holdTime: () => number = readHoldTime,
    private readonly timers: Timers = pageTimers,
  ) {
    this.#action = new PendingAction(() => this.#emit(), holdTime, timers);
  }

  get view(): ButtonView {
    return { status: statusOf[this.#action.phase], armed: this.#armed, live: this.#live };
  }

  /** The status on show: the view's when it drives it, else the button's own. */
  shown(): ButtonStatus {
    return this.settings().status ?? statusOf[this.#action.phase];
  }

  click(event: E, disabled: boolean): void {
    if (this.#action.gone) return;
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

    this.#action.run(() => settings.onclick?.(event), {
      // When the view drives the status it handles its own answer.
      driven: settings.status !== undefined,
      thrown: 'controls: a button action failed',
      busy: () => {
        this.#live = settings.busyText;
        this.#emit();
      },
      done: () => {
        this.#live = this.settings().doneText;
        this.#action.hold();
        this.#emit();
      },
      failed: (failure) => {
        this.#live = failureMessage(failure, this.settings().failText);
        this.#emit();
      },
    });
  }

  keydown(key: string): void {
    if (key === 'Escape') this.#disarm();
  }

  blur(): void {
    this.#disarm();
  }

  destroy(): void {
    this.#action.destroy();
    this.#clearArmTimer();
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

  #emit(): void {
    if (!this.#action.gone) this.onchange(this.view);
  }
}

function hasText(text: string | undefined): text is string {
  return text !== undefined && text !== '';
}
