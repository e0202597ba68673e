import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ButtonCore, buttonClass, buttonTexts, type ButtonSettings, type ButtonView } from './button';
import { TeskError } from './failure';

interface Click {
  prevented: boolean;
  preventDefault(): void;
}
const click = (): Click => ({
  prevented: false,
  preventDefault() {
    this.prevented = true;
  },
});

function rig(overrides: Partial<ButtonSettings<Click>> = {}) {
  const settings: ButtonSettings<Click> = {
    status: undefined,
    confirm: undefined,
    confirmFor: 4000,
    busyText: buttonTexts.busy,
    doneText: buttonTexts.done,
    failText: buttonTexts.fail,
    onclick: undefined,
    ...overrides,
  };
  const views: ButtonView[] = [];
  const core = new ButtonCore<Click>(() => settings, (view) => views.push(view), () => 1400);
  return { core, views };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('buttonClass', () => {
  it.each<[string, Parameters<typeof buttonClass>[0], string]>([
    ['plain', { variant: 'plate', size: 'md', iconOnly: false, block: false, extra: '' }, 'tesk-btn'],
    [
      'every part',
      { variant: 'primary', size: 'lg', iconOnly: true, block: true, extra: ' wide ' },
      'tesk-btn tesk-btn--primary tesk-btn--lg tesk-btn--icon tesk-btn--block wide',
    ],
    ['an unknown variant', { variant: 'ghost', size: 'md', iconOnly: false, block: false, extra: '' }, 'tesk-btn tesk-btn--ghost'],
  ])('%s', (_, options, expected) => {
    expect(buttonClass(options)).toBe(expected);
  });
});

describe('ButtonCore', () => {
  it('a pending action: loading, then success for the hold time, then idle', async () => {
    const { core } = rig({ onclick: () => Promise.resolve() });
    core.click(click(), false);
    expect(core.view).toEqual({ status: 'loading', armed: false, live: 'Working' });
    await vi.advanceTimersByTimeAsync(0);
    expect(core.view).toEqual({ status: 'success', armed: false, live: 'Done' });
    await vi.advanceTimersByTimeAsync(1399);
    expect(core.view.status).toBe('success');
    await vi.advanceTimersByTimeAsync(1);
    expect(core.view).toEqual({ status: 'idle', armed: false, live: 'Done' });
  });

  it('a second click while loading is ignored and prevented', () => {
    const onclick = vi.fn(() => new Promise<void>(() => {}));
    const { core } = rig({ onclick });
    core.click(click(), false);
    const second = click();
    core.click(second, false);
    expect(onclick).toHaveBeenCalledOnce();
    expect(second.prevented).toBe(true);
  });

  it('a disabled button runs nothing and prevents the default action', () => {
    const onclick = vi.fn();
    const { core } = rig({ onclick });
    const event = click();
    core.click(event, true);
    expect(onclick).not.toHaveBeenCalled();
    expect(event.prevented).toBe(true);
  });

  it.each<[string, unknown, string]>([
    ['a plain error', new Error('boom'), buttonTexts.fail],
    ['a TeskError', new TeskError('The file is empty.'), 'The file is empty.'],
    ['a text', 'Not today.', 'Not today.'],
    ['a blank text', '  ', buttonTexts.fail],
  ])('a failure with %s is announced as its message says', async (_, failure, live) => {
    const { core } = rig({ onclick: () => Promise.reject(failure) });
    core.click(click(), false);
    await vi.advanceTimersByTimeAsync(0);
    expect(core.view).toEqual({ status: 'error', armed: false, live });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(core.view.status).toBe('error');
  });

  it('an action that throws shows the error state instead of escaping', () => {
    const { core } = rig({
      onclick: () => {
        throw new Error('boom');
      },
    });
    expect(() => core.click(click(), false)).not.toThrow();
    expect(core.view.status).toBe('error');
  });

  it('an immediate answer changes nothing', () => {
    const { core, views } = rig({ onclick: () => 'done' });
    core.click(click(), false);
    expect(views).toEqual([]);
  });

  it('a status given by the view leaves the button alone, even when the action fails', async () => {
    const { core, views } = rig({ status: 'idle', onclick: () => Promise.reject(new Error('x')) });
    core.click(click(), false);
    await vi.advanceTimersByTimeAsync(0);
    expect(views).toEqual([]);
  });

  it('the view\u2019s loading status blocks clicks', () => {
    const onclick = vi.fn();
    const { core } = rig({ status: 'loading', onclick });
    core.click(click(), false);
    expect(onclick).not.toHaveBeenCalled();
  });

  describe('two-step confirmation', () => {
    it('the first click arms and announces, the second within the window runs', () => {
      const onclick = vi.fn();
      const { core } = rig({ confirm: 'Really delete?', onclick });
      core.click(click(), false);
      expect(core.view).toEqual({ status: 'idle', armed: true, live: 'Really delete?' });
      expect(onclick).not.toHaveBeenCalled();
      vi.advanceTimersByTime(3999);
      core.click(click(), false);
      expect(onclick).toHaveBeenCalledOnce();
      expect(core.view.armed).toBe(false);
    });

    it('disarms after the window, on Escape and on blur; the next click arms again', () => {
      const onclick = vi.fn();
      const { core } = rig({ confirm: 'Sure?', onclick });
      for (const leave of [() => vi.advanceTimersByTime(4000), () => core.keydown('Escape'), () => core.blur()]) {
        core.click(click(), false);
        expect(core.view.armed).toBe(true);
        leave();
        expect(core.view.armed).toBe(false);
        expect(core.view.live).toBe('Sure?');
      }
      core.click(click(), false);
      expect(core.view.armed).toBe(true);
      expect(onclick).not.toHaveBeenCalled();
    });

    it('other keys leave it armed', () => {
      const { core } = rig({ confirm: 'Sure?' });
      core.click(click(), false);
      core.keydown('Tab');
      core.keydown('Enter');
      expect(core.view.armed).toBe(true);
    });
  });

  it('a new operation from success cancels the return to idle', async () => {
    let answer: () => void = () => {};
    const { core } = rig({ onclick: () => new Promise<void>((yes) => (answer = yes)) });
    core.click(click(), false);
    answer();
    await vi.advanceTimersByTimeAsync(1000);
    core.click(click(), false);
    await vi.advanceTimersByTimeAsync(1000);
    expect(core.view.status).toBe('loading');
  });

  it('removal cancels both timers', () => {
    const { core } = rig({ confirm: 'Sure?' });
    core.click(click(), false);
    core.destroy();
    expect(vi.getTimerCount()).toBe(0);
  });
});
