import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  FieldCore,
  blockIgnoredEnter,
  cleanBoxText,
  cutTo,
  enterDecision,
  enterHintFor,
  fieldIds,
  fieldToken,
  flattenLines,
  inputModeFor,
  usesEditable,
  type EnterDecision,
  type FieldAction,
  type FieldHost,
  type FieldSettings,
  type FieldView,
  type KeyLike,
} from './field';
import { TeskError } from './failure';

type Mods = Partial<Omit<KeyLike, 'key'>>;
const enter = (mods: Mods = {}): KeyLike => ({
  key: 'Enter',
  keyCode: 13,
  isComposing: false,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe('enterDecision', () => {
  const soft = () => true;
  const hard = () => false;
  it.each<[string, KeyLike, boolean, string, () => boolean, EnterDecision]>([
    ['another key', { ...enter(), key: 'a', keyCode: 65 }, false, 'auto', hard, 'ignore'],
    ['composing (flag)', enter({ isComposing: true }), false, 'auto', hard, 'ignore'],
    ['composing (key code 229)', enter({ keyCode: 229 }), false, 'auto', hard, 'ignore'],
    ['composing with Ctrl', enter({ keyCode: 229, ctrlKey: true }), true, 'auto', hard, 'ignore'],
    ['single line, plain', enter(), false, 'auto', hard, 'send'],
    ['single line, Ctrl', enter({ ctrlKey: true }), false, 'auto', hard, 'send'],
    ['single line, Meta', enter({ metaKey: true }), false, 'auto', hard, 'send'],
    ['single line, Alt', enter({ altKey: true }), false, 'auto', hard, 'ignore'],
    ['single line, Shift', enter({ shiftKey: true }), false, 'auto', hard, 'send'],
    ['single line, soft keyboard', enter(), false, 'auto', soft, 'send'],
    ['multi-line, Ctrl', enter({ ctrlKey: true }), true, 'never', soft, 'send'],
    ['multi-line, Meta with Shift', enter({ metaKey: true, shiftKey: true }), true, 'auto', hard, 'send'],
    ['multi-line, Shift', enter({ shiftKey: true }), true, 'auto', hard, 'newline'],
    ['multi-line, Alt', enter({ altKey: true }), true, 'always', hard, 'newline'],
    ['multi-line, plain, auto, hardware keyboard', enter(), true, 'auto', hard, 'send'],
    ['multi-line, plain, auto, soft keyboard', enter(), true, 'auto', soft, 'newline'],
    ['multi-line, plain, never', enter(), true, 'never', hard, 'newline'],
    ['multi-line, plain, any other value, soft keyboard', enter(), true, 'always', soft, 'send'],
  ])('%s', (_, key, multiline, enterSends, softKeyboard, expected) => {
    expect(enterDecision(key, { multiline, enterSends, softKeyboard })).toBe(expected);
  });

  it('asks about the keyboard only for a plain Enter in a multi-line "auto" field', () => {
    const softKeyboard = vi.fn(() => false);
    enterDecision(enter(), { multiline: false, enterSends: 'auto', softKeyboard });
    enterDecision(enter({ shiftKey: true }), { multiline: true, enterSends: 'auto', softKeyboard });
    expect(softKeyboard).not.toHaveBeenCalled();
    enterDecision(enter(), { multiline: true, enterSends: 'auto', softKeyboard });
    expect(softKeyboard).toHaveBeenCalledOnce();
  });
});

describe('blockIgnoredEnter', () => {
  it.each<[string, KeyLike, boolean, boolean, boolean]>([
    ['Alt+Enter in a single-line input', enter({ altKey: true }), false, false, true],
    ['Alt+Enter in a multi-line input', enter({ altKey: true }), true, false, false],
    ['composing Enter in a single-line input', enter({ keyCode: 229 }), false, false, false],
    ['composing Enter in a single-line box', enter({ isComposing: true }), false, true, false],
    ['Alt+Enter in a single-line box', enter({ altKey: true }), false, true, true],
    ['Enter in a multi-line box', enter(), true, true, false],
    ['a letter in a single-line box', { ...enter(), key: 'x' }, false, true, false],
  ])('%s', (_, key, multiline, editable, expected) => {
    expect(blockIgnoredEnter(key, { multiline, editable })).toBe(expected);
  });
});

describe('cleaning the editable box', () => {
  it.each<[string, string, boolean, number | undefined, string, boolean]>([
    ['a lone break is empty', '\n', false, undefined, '', false],
    ['a lone break is empty in a multi-line box too', '\n', true, undefined, '', false],
    ['two lines become one with a blank', 'Paris\nFrance', false, undefined, 'Paris France', true],
    ['CR LF becomes one blank', 'Paris\r\nFrance', false, undefined, 'Paris France', true],
    ['lines stay in a multi-line box', 'a\nb', true, undefined, 'a\nb', false],
    ['cut to the maximum length', 'x'.repeat(50), false, 20, 'x'.repeat(20), true],
    ['within the maximum length', 'Lyon', false, 20, 'Lyon', false],
    ['flattened before it is cut', 'ab\ncd', false, 4, 'ab c', true],
    ['a maximum of zero empties', 'abc', false, 0, '', true],
    ['never half an emoji', 'ab🌹', false, 3, 'ab', true],
  ])('%s', (_, rendered, multiline, maxlength, text, changed) => {
    expect(cleanBoxText(rendered, { multiline, maxlength })).toEqual({ text, changed });
  });

  it('flattens every kind of line break', () => {
    expect(flattenLines('a\r\nb\nc\rd')).toBe('a b c d');
  });

  it('cuts by UTF-16 units like a native maximum length', () => {
    expect(cutTo('héllo', 2)).toBe('hé');
    expect(cutTo('🌹🌹', 2)).toBe('🌹');
    expect(cutTo('short', 10)).toBe('short');
  });
});

describe('forms, modes, hints and ids', () => {
  const android = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/126 Mobile';
  const desktop = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/126';

  it.each<[string, string, 'input' | 'editable' | 'auto', string, boolean]>([
    ['input', 'text', 'input', android, false],
    ['editable', 'text', 'editable', desktop, true],
    ['auto on Android', 'text', 'auto', android, true],
    ['auto elsewhere', 'text', 'auto', desktop, false],
    ['a password never', 'password', 'editable', android, false],
  ])('%s (%s)', (_, type, form, agent, expected) => {
    expect(usesEditable(type, form, agent)).toBe(expected);
  });

  it.each<[string, string]>([
    ['email', 'email'],
    ['url', 'url'],
    ['tel', 'tel'],
    ['number', 'decimal'],
    ['search', 'search'],
    ['text', 'text'],
    ['date', 'text'],
  ])('input mode for %s is %s', (type, mode) => {
    expect(inputModeFor(type, undefined)).toBe(mode);
  });

  it('keeps an input mode given by the view', () => {
    expect(inputModeFor('email', 'numeric')).toBe('numeric');
  });

  it.each<[FieldAction, boolean, string]>([
    ['send', false, 'send'],
    ['search', false, 'search'],
    ['save', false, 'done'],
    ['next', false, 'next'],
    ['send', true, 'enter'],
    ['next', true, 'enter'],
    ['save', true, 'done'],
  ])('Enter-key hint for %s (multi-line %s) is %s', (action, multiline, hint) => {
    expect(enterHintFor(action, multiline)).toBe(hint);
  });

  it('draws a fresh token for every field and derives the ids from it', () => {
    const a = fieldToken();
    const b = fieldToken();
    expect(a).toMatch(/^[a-z]\d+$/);
    expect(b).not.toBe(a);
    expect(fieldIds('c7')).toEqual({
      control: 'tesk-field-c7',
      label: 'tesk-label-c7',
      hint: 'tesk-hint-c7',
      error: 'tesk-error-c7',
    });
  });
});

describe('FieldCore', () => {
  interface Rig {
    core: FieldCore;
    views: FieldView[];
    host: FieldHost & { text: string; focused: number; moved: number; submitted: number };
    settings: { -readonly [K in keyof FieldSettings]: FieldSettings[K] };
  }

  function rig(overrides: Partial<FieldSettings> = {}, text = 'Lyon'): Rig {
    const settings = {
      action: 'send' as FieldAction,
      status: undefined,
      onsend: undefined,
      sendingText: undefined,
      sentText: undefined,
      failText: undefined,
      clearOnSend: undefined,
      disabled: false,
      readonly: false,
      ...overrides,
    };
    const host = {
      text,
      focused: 0,
      moved: 0,
      submitted: 0,
      value: () => host.text,
      setValue: (next: string) => {
        host.text = next;
      },
      hasControl: () => true,
      focusControl: () => {
        host.focused += 1;
      },
      moveToNext: () => {
        host.moved += 1;
      },
      submitForm: () => {
        host.submitted += 1;
      },
    };
    const views: FieldView[] = [];
    const core = new FieldCore(() => settings, host, (view) => views.push(view), () => 1400);
    return { core, views, host, settings };
  }

  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('a send that answers at once empties the field, says "Sent" and clears after the hold time', () => {
    const onsend = vi.fn();
    const { core, host } = rig({ onsend });
    core.send();
    expect(onsend).toHaveBeenCalledWith('Lyon');
    expect(host.text).toBe('');
    expect(core.view).toEqual({ status: 'sent', error: '', live: 'Sent' });
    expect(host.focused).toBe(1);
    vi.advanceTimersByTime(1399);
    expect(core.view.status).toBe('sent');
    vi.advanceTimersByTime(1);
    expect(core.view).toEqual({ status: 'idle', error: '', live: 'Sent' });
  });

  it('a search keeps its text; the town search says nothing when done', () => {
    const { core, host } = rig({ action: 'search', onsend: () => undefined, sentText: '' });
    core.send();
    expect(host.text).toBe('Lyon');
    expect(core.view).toEqual({ status: 'sent', error: '', live: '' });
  });

  it('a pending send is sending, then fails with the action failure text for a plain error', async () => {
    let reject!: (reason: unknown) => void;
    const { core, host } = rig({ onsend: () => new Promise((_, no) => (reject = no)) });
    core.send();
    expect(core.view).toEqual({ status: 'sending', error: '', live: 'Sending' });
    expect(core.canSend()).toBe(false);
    reject(new Error('disk full'));
    await vi.runAllTimersAsync();
    expect(core.view).toEqual({
      status: 'error',
      error: 'Could not send. Try again.',
      live: 'Could not send. Try again.',
    });
    expect(host.text).toBe('Lyon');
    expect(host.focused).toBe(1);
    core.typed();
    expect(core.view.status).toBe('idle');
    expect(core.view.error).toBe('');
  });

  it('a failure in the player\u2019s words is shown as it is', async () => {
    const { core } = rig({ onsend: () => Promise.reject(new TeskError('No town by that name.')) });
    core.send();
    await vi.runAllTimersAsync();
    expect(core.view.error).toBe('No town by that name.');
  });

  it('a send that throws is an error, not an exception', () => {
    const { core } = rig({
      onsend: () => {
        throw 'Too far away.';
      },
    });
    expect(() => core.send()).not.toThrow();
    expect(core.view.error).toBe('Too far away.');
  });

  it('Escape clears an own error, and nothing else', async () => {
    const { core } = rig({ onsend: () => Promise.reject(new Error('x')) });
    core.escape();
    expect(core.view.status).toBe('idle');
    core.send();
    await vi.runAllTimersAsync();
    core.escape();
    expect(core.view).toMatchObject({ status: 'idle', error: '' });
  });

  it('cannot send blanks, or while disabled or read-only', () => {
    const onsend = vi.fn();
    for (const [overrides, text] of [
      [{}, '   '],
      [{ disabled: true }, 'Lyon'],
      [{ readonly: true }, 'Lyon'],
    ] as const) {
      const { core } = rig({ onsend, ...overrides }, text);
      core.send();
    }
    expect(onsend).not.toHaveBeenCalled();
  });

  it('without a send of its own: "next" moves on, the others submit the form', () => {
    const next = rig({ action: 'next' });
    next.core.send();
    expect([next.host.moved, next.host.submitted]).toEqual([1, 0]);
    const send = rig();
    send.core.send();
    expect([send.host.moved, send.host.submitted]).toEqual([0, 1]);
    expect(send.core.view.status).toBe('idle');
  });

  it('"next" with a send returns to idle and moves on', () => {
    const { core, host } = rig({ action: 'next', onsend: () => undefined });
    core.send();
    expect(core.view.status).toBe('idle');
    expect(host.moved).toBe(1);
    expect(host.text).toBe('Lyon');
  });

  it('a status given by the view leaves the field alone', async () => {
    const { core } = rig({ status: 'idle', onsend: () => Promise.reject(new Error('x')) });
    core.send();
    await vi.runAllTimersAsync();
    expect(core.view).toEqual({ status: 'idle', error: '', live: '' });
  });

  it('a new send cancels the pending return to idle', () => {
    const { core, host } = rig({ action: 'search', onsend: () => undefined });
    core.send();
    vi.advanceTimersByTime(1000);
    host.text = 'Lyon';
    core.send();
    vi.advanceTimersByTime(1000);
    expect(core.view.status).toBe('sent');
    vi.advanceTimersByTime(400);
    expect(core.view.status).toBe('idle');
  });

  it('a field removed while sending ignores the answer', async () => {
    const { core, views } = rig({ onsend: () => Promise.resolve() });
    core.send();
    core.destroy();
    const seen = views.length;
    await vi.runAllTimersAsync();
    expect(views.length).toBe(seen);
    expect(vi.getTimerCount()).toBe(0);
  });
});
