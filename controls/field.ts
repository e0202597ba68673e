// The text field's behaviour, apart from its markup: the Enter decision,
// the cleaning of the editable box, ids, the next-field move and the
// sending, sent and error states, run by the pending action the action
// button runs too.

import { copy } from '../copy/deck';
import { failureMessage } from './failure';
import { readHoldTime } from './hold';
import type { IconName } from './icons';
import { PendingAction, type Phase } from './pending';
import { pageTimers, type Timers } from './timers';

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

/** The field's built-in texts by action (the words from the copy deck); a view may give its own. */
export const fieldActions: Readonly<Record<FieldAction, ActionTexts>> = {
  send: { ...copy.controls.field.send, icon: 'send', enterHint: 'send' },
  search: { ...copy.controls.field.search, icon: 'search', enterHint: 'search' },
  save: { ...copy.controls.field.save, icon: 'save', enterHint: 'done' },
  next: { ...copy.controls.field.next, icon: 'next', enterHint: 'next' },
};

export const passwordTexts = copy.controls.password;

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

/** The status each phase of the send shows as. */
const statusOf: { readonly [P in Phase]: FieldStatus } = {
  idle: 'idle',
  busy: 'sending',
  done: 'sent',
  error: 'error',
};

export class FieldCore {
  #error = '';
  #live = '';
  readonly #action: PendingAction;

  constructor(
    private readonly settings: () => FieldSettings,
    private readonly host: FieldHost,
    private readonly onchange: (view: FieldView) => void,
    holdTime: () => number = readHoldTime,
    timers: Timers = pageTimers,
  ) {
    this.#action = new PendingAction(() => this.#emit(), holdTime, timers);
  }

  get #status(): FieldStatus {
    return statusOf[this.#action.phase];
  }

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
    if (this.#action.gone || !this.canSend() || !this.host.hasControl()) return;
    const settings = this.settings();
    this.#action.stopHold();
    this.#error = '';
    this.#emit();

    const { onsend } = settings;
    if (onsend === undefined) {
      if (settings.action === 'next') this.host.moveToNext();
      else this.host.submitForm();
      return;
    }

    this.#action.run(() => onsend(this.host.value()), {
      driven: settings.status !== undefined,
      thrown: 'controls: a field send failed',
      settled: () => this.#finish(),
      busy: () => {
        this.#live = settings.sendingText ?? fieldActions[settings.action].busy;
        this.#emit();
      },
      done: () => this.#finish(),
      failed: (failure) => this.#fail(failure),
    });
  }

  /** Escape in the control: an error of the field's own clears. */
  escape(): void {
    if (this.settings().status !== undefined || this.#status !== 'error') return;
    this.#action.rest();
    this.#error = '';
    this.#emit();
  }

  /** The player typed: an own error or sent state gives way. */
  typed(): void {
    if (this.#status === 'error') {
      this.#action.rest();
      this.#error = '';
      this.#emit();
    } else if (this.#status === 'sent') {
      this.#action.rest();
      this.#emit();
    }
  }

  destroy(): void {
    this.#action.destroy();
  }

  #finish(): void {
    const settings = this.settings();
    const texts = fieldActions[settings.action];
    if (settings.clearOnSend ?? settings.action === 'send') this.host.setValue('');
    this.#live = settings.sentText ?? texts.done;
    if (settings.action === 'next') {
      this.#action.rest();
      this.#emit();
      this.host.moveToNext();
      return;
    }
    this.#action.hold();
    this.#emit();
    this.host.focusControl();
  }

  #fail(failure: unknown): void {
    const settings = this.settings();
    const message = failureMessage(failure, settings.failText ?? fieldActions[settings.action].fail);
    this.#error = message;
    this.#live = message;
    this.#emit();
    this.host.focusControl();
  }

  #emit(): void {
    if (!this.#action.gone) this.onchange(this.view);
  }
}
