// The text field's behaviour, apart from its markup: the Enter decision,
// the cleaning of the editable box, ids, the next-field move and the
// sending, sent and error states with their timer.

import { failureMessage } from './failure';
import { readHoldTime } from './hold';
import type { IconName } from './icons';
import { isPending, pageTimers, type Timers } from './timers';

export type FieldAction = 'send' | 'search' | 'save' | 'next';
export type FieldStatus = 'idle' | 'sending' | 'sent' | 'error';
export type FieldForm = 'input' | 'editable' | 'auto';
export type InputMode = 'none' | 'text' | 'tel' | 'url' | 'email' | 'numeric' | 'decimal' | 'search';
export type EnterHint = 'enter' | 'done' | 'go' | 'next' | 'previous' | 'search' | 'send';

export interface ActionTexts {
  readonly name: string;
  readonly icon: IconName;
  readonly enterHint: 'send' | 'search' | 'done' | 'next';
  readonly busy: string;
  readonly done: string;
  readonly fail: string;
}

/** The field's built-in texts by action; a view may give its own. */
export const fieldActions: Readonly<Record<FieldAction, ActionTexts>> = {
  send: { name: 'Send', icon: 'send', enterHint: 'send', busy: 'Sending', done: 'Sent', fail: 'Could not send. Try again.' },
  search: {
    name: 'Search',
    icon: 'search',
    enterHint: 'search',
    busy: 'Searching',
    done: 'Searched',
    fail: 'Could not search. Try again.',
  },
  save: { name: 'Save', icon: 'save', enterHint: 'done', busy: 'Saving', done: 'Saved', fail: 'Could not save. Try again.' },
  next: { name: 'Next field', icon: 'next', enterHint: 'next', busy: 'Checking', done: '', fail: 'Check this field.' },
};

export const passwordTexts = { show: 'Show password', hide: 'Hide password' } as const;

/** The Enter-key hint of the control: a multi-line one keeps Enter for lines. */
export function enterHintFor(action: FieldAction, multiline: boolean): EnterHint {
  if (action === 'save') return 'done';
  return multiline ? 'enter' : fieldActions[action].enterHint;
}

// ---------------------------------------------------------------- Enter key

export interface KeyLike {
  readonly key: string;
  readonly keyCode?: number;
  readonly isComposing?: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
}

export type EnterDecision = 'ignore' | 'send' | 'newline';

export interface EnterContext {
  readonly multiline: boolean;
  /** "auto", "never", or anything else (plain Enter always sends). */
  readonly enterSends: string;
  /** Asked only when it matters: whether the keyboard is a soft one. */
  readonly softKeyboard: () => boolean;
}

/** An input method is composing: the event says so, or its key code is 229. */
export function isComposing(key: KeyLike): boolean {
  return key.isComposing === true || key.keyCode === 229;
}

export function enterDecision(key: KeyLike, context: EnterContext): EnterDecision {
  if (key.key !== 'Enter' || isComposing(key)) return 'ignore';
  if (key.ctrlKey || key.metaKey) return 'send';
  if (!context.multiline) return key.altKey ? 'ignore' : 'send';
  if (key.shiftKey || key.altKey) return 'newline';
  if (context.enterSends === 'never') return 'newline';
  if (context.enterSends === 'auto' && context.softKeyboard()) return 'newline';
  return 'send';
}

/**
 * Whether an ignored key must still be stopped: Alt+Enter in a single-line
 * field, and any Enter outside composition in a single-line editable box,
 * so that no line break enters it.
 */
export function blockIgnoredEnter(key: KeyLike, field: { multiline: boolean; editable: boolean }): boolean {
  if (key.key !== 'Enter' || isComposing(key) || field.multiline) return false;
  return field.editable || key.altKey;
}

/** A soft keyboard: the page's pointer is coarse and no fine pointer exists. */
export function hasSoftKeyboard(): boolean {
  if (typeof matchMedia !== 'function') return false;
  return matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
}

// ------------------------------------------------------- the editable box

const lineBreak = /\r\n|\r|\n/g;

/** Line breaks (CR LF, LF, a lone CR) become blanks. */
export function flattenLines(text: string): string {
  return text.replace(lineBreak, ' ');
}

/** The first `limit` UTF-16 units, never ending on half a surrogate pair. */
export function cutTo(text: string, limit: number): string {
  if (!(limit >= 0) || text.length <= limit) return text;
  const code = text.charCodeAt(limit - 1);
  const end = code >= 0xd800 && code <= 0xdbff ? limit - 1 : limit;
  return text.slice(0, Math.max(end, 0));
}

export interface Cleaned {
  readonly text: string;
  /** The box must be rewritten with `text`. */
  readonly changed: boolean;
}

/** Cleans the text the editable box shows. */
export function cleanBoxText(
  rendered: string,
  field: { readonly multiline: boolean; readonly maxlength: number | undefined },
): Cleaned {
  const read = rendered === '\n' ? '' : rendered;
  let text = field.multiline ? read : flattenLines(read);
  if (field.maxlength !== undefined && field.maxlength >= 0) text = cutTo(text, field.maxlength);
  return { text, changed: text !== read };
}

/** Whether the editable box is used rather than a native control. */
export function usesEditable(type: string, form: FieldForm, userAgent: string): boolean {
  if (type === 'password') return false;
  return form === 'editable' || (form === 'auto' && /android/i.test(userAgent));
}

/** The editable box's input mode: the one given, else one fitting the type. */
export function inputModeFor(type: string, given: InputMode | undefined): InputMode {
  if (given) return given;
  switch (type) {
    case 'email':
      return 'email';
    case 'url':
      return 'url';
    case 'tel':
      return 'tel';
    case 'number':
      return 'decimal';
    case 'search':
      return 'search';
    default:
      return 'text';
  }
}

// ----------------------------------------------------------------- ids

let drawn = 0;

/** A token unique in the page: a letter and a running number. */
export function fieldToken(): string {
  drawn += 1;
  return `c${drawn}`;
}

export function fieldIds(token: string): { control: string; label: string; hint: string; error: string } {
  return {
    control: `tesk-field-${token}`,
    label: `tesk-label-${token}`,
    hint: `tesk-hint-${token}`,
    error: `tesk-error-${token}`,
  };
}

// ------------------------------------------------------------- next field

const fieldSelector = '.tesk-field__input, input, textarea, select';

/** The focusable field after `control` in its form (or the page), if any. */
export function nextField(control: Element): HTMLElement | undefined {
  const scope: ParentNode = control.closest('form') ?? control.ownerDocument;
  const fields = Array.from(scope.querySelectorAll<HTMLElement>(fieldSelector)).filter(
    (element) =>
      element === control ||
      !(
        (element as HTMLElement & { disabled?: unknown }).disabled === true ||
        element.getAttribute('aria-disabled') === 'true' ||
        (element instanceof HTMLInputElement && element.type === 'hidden')
      ),
  );
  const at = fields.indexOf(control as HTMLElement);
  return at >= 0 ? fields[at + 1] : undefined;
}

// ----------------------------------------------------------------- states

export interface FieldSettings {
  readonly action: FieldAction;
  readonly status: FieldStatus | undefined;
  readonly onsend: ((value: string) => unknown) | undefined;
  readonly sendingText: string | undefined;
  readonly sentText: string | undefined;
  readonly failText: string | undefined;
  readonly clearOnSend: boolean | undefined;
  readonly disabled: boolean;
  readonly readonly: boolean;
}

/** What the field core needs from the page. */
export interface FieldHost {
  value(): string;
  setValue(value: string): void;
  hasControl(): boolean;
  /** Focuses the control unless it has focus or has left the page. */
  focusControl(): void;
  moveToNext(): void;
  submitForm(): void;
}

export interface FieldView {
  readonly status: FieldStatus;
  readonly error: string;
  readonly live: string;
}

export class FieldCore {
  #status: FieldStatus = 'idle';
  #error = '';
  #live = '';
  #sentTimer: unknown = undefined;
  #run = 0;
  #gone = false;

  constructor(
    private readonly settings: () => FieldSettings,
    private readonly host: FieldHost,
    private readonly onchange: (view: FieldView) => void,
    private readonly holdTime: () => number = readHoldTime,
    private readonly timers: Timers = pageTimers,
  ) {}

  get view(): FieldView {
    return { status: this.#status, error: this.#error, live: this.#live };
  }

  shown(): FieldStatus {
    return this.settings().status ?? this.#status;
  }

  canSend(): boolean {
    const { disabled, readonly } = this.settings();
    return !disabled && !readonly && this.shown() !== 'sending' && this.host.value().trim() !== '';
  }

  send(): void {
    if (this.#gone || !this.canSend() || !this.host.hasControl()) return;
    const settings = this.settings();
    this.#clearSentTimer();
    this.#error = '';
    this.#emit();

    if (settings.onsend === undefined) {
      if (settings.action === 'next') this.host.moveToNext();
      else this.host.submitForm();
      return;
    }

    let answer: unknown;
    try {
      answer = settings.onsend(this.host.value());
    } catch (failure) {
      // A throw is a failure like any other; it must not escape the field.
      if (settings.status !== undefined) console.error('controls: a field send failed', failure);
      else this.#fail(failure);
      return;
    }
    if (settings.status !== undefined) {
      if (isPending(answer)) Promise.resolve(answer).catch(() => {});
      return;
    }
    if (!isPending(answer)) {
      this.#finish();
      return;
    }

    const run = ++this.#run;
    this.#status = 'sending';
    this.#live = settings.sendingText ?? fieldActions[settings.action].busy;
    this.#emit();
    Promise.resolve(answer).then(
      () => {
        if (run === this.#run && !this.#gone) this.#finish();
      },
      (failure: unknown) => {
        if (run === this.#run && !this.#gone) this.#fail(failure);
      },
    );
  }

  /** Escape in the control: an error of the field's own clears. */
  escape(): void {
    if (this.settings().status !== undefined || this.#status !== 'error') return;
    this.#status = 'idle';
    this.#error = '';
    this.#emit();
  }

  /** The player typed: an own error or sent state gives way. */
  typed(): void {
    if (this.#status === 'error') {
      this.#status = 'idle';
      this.#error = '';
      this.#emit();
    } else if (this.#status === 'sent') {
      this.#clearSentTimer();
      this.#status = 'idle';
      this.#emit();
    }
  }

  destroy(): void {
    this.#gone = true;
    this.#clearSentTimer();
  }

  #finish(): void {
    const settings = this.settings();
    const texts = fieldActions[settings.action];
    if (settings.clearOnSend ?? settings.action === 'send') this.host.setValue('');
    this.#live = settings.sentText ?? texts.done;
    if (settings.action === 'next') {
      this.#status = 'idle';
      this.#emit();
      this.host.moveToNext();
      return;
    }
    this.#status = 'sent';
    this.#clearSentTimer();
    this.#sentTimer = this.timers.set(() => {
      this.#sentTimer = undefined;
      this.#status = 'idle';
      this.#emit();
    }, this.holdTime());
    this.#emit();
    this.host.focusControl();
  }

  #fail(failure: unknown): void {
    const settings = this.settings();
    const message = failureMessage(failure, settings.failText ?? fieldActions[settings.action].fail);
    this.#status = 'error';
    this.#error = message;
    this.#live = message;
    this.#emit();
    this.host.focusControl();
  }

  #clearSentTimer(): void {
    if (this.#sentTimer !== undefined) this.timers.clear(this.#sentTimer);
    this.#sentTimer = undefined;
  }

  #emit(): void {
    if (!this.#gone) this.onchange(this.view);
  }
}
