import { describe, expect, test, vi } from 'vitest';
import { SavedChoice, type ChoiceStore } from './saved-choice.svelte';

const messages = { readFailed: 'test: read failed', saveFailed: 'test: save failed', takeInFailed: 'test: take-in failed' };

/** A store whose every read and save answers only when the test says so. */
function heldStore() {
  const reads: { resolve: (v: string | null) => void; reject: (e: unknown) => void }[] = [];
  const saves: { value: string; resolve: () => void; reject: (e: unknown) => void }[] = [];
  const store: ChoiceStore<string> = {
    load: () => new Promise((resolve, reject) => reads.push({ resolve, reject })),
    save: (value) => new Promise((resolve, reject) => saves.push({ value, resolve: () => resolve(), reject })),
  };
  return { store, reads, saves };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('a saved choice', () => {
  test.each([
    ['a saved value', (r: { resolve: (v: string | null) => void }) => r.resolve('rose'), 'set', 'rose', true, []],
    ['nothing saved', (r: { resolve: (v: string | null) => void }) => r.resolve(null), 'asking', null, true, []],
    [
      'a failed read',
      (r: { reject: (e: unknown) => void }) => r.reject(new Error('gone')),
      'asking',
      null,
      false,
      [['test: read failed', new Error('gone')]],
    ],
  ] as const)('reading %s', async (_, answer, state, value, kept, logged) => {
    const log = { error: vi.fn() };
    const { store, reads } = heldStore();
    const choice = new SavedChoice(store, messages, log);
    choice.load();
    expect(choice.state).toBe('loading');
    answer(reads[0]);
    await settle();
    expect([choice.state, choice.value, choice.kept]).toEqual([state, value, kept]);
    expect(log.error.mock.calls).toEqual(logged);
  });

  test('choose, change and cancel', async () => {
    const { store, reads, saves } = heldStore();
    const choice = new SavedChoice(store, messages, { error: vi.fn() });
    choice.change();
    expect(choice.changing).toBe(false); // only a set choice can change
    choice.load();
    reads[0].resolve(null);
    await settle();
    choice.choose('tulip');
    expect([choice.state, choice.value, saves.map((s) => s.value)]).toEqual(['set', 'tulip', ['tulip']]);
    choice.change();
    expect(choice.changing).toBe(true);
    choice.cancel();
    expect([choice.changing, choice.value]).toEqual([false, 'tulip']);
    choice.change();
    choice.choose('rose');
    expect([choice.changing, choice.value]).toEqual([false, 'rose']);
  });

  test('only the latest save decides the kept flag, whatever order the saves finish in', async () => {
    const log = { error: vi.fn() };
    const { store, saves } = heldStore();
    const choice = new SavedChoice(store, messages, log);
    choice.choose('first');
    choice.choose('second');
    saves[1].resolve();
    await settle();
    saves[0].reject(new Error('slow and failed'));
    await settle();
    expect(choice.kept).toBe(true);
    expect(log.error).toHaveBeenCalledWith('test: save failed', new Error('slow and failed'));
    choice.choose('third');
    saves[2].reject(new Error('full'));
    await settle();
    expect([choice.kept, choice.value]).toEqual([false, 'third']);
  });

  test('a value taken in from another page is not undone by an older read of nothing', async () => {
    const { store, reads } = heldStore();
    const choice = new SavedChoice(store, messages, { error: vi.fn() });
    choice.load();
    const taken = choice.takeIn();
    reads[1].resolve('from elsewhere');
    expect(await taken).toBe(true);
    reads[0].resolve(null);
    await settle();
    expect([choice.state, choice.value]).toEqual(['set', 'from elsewhere']);
  });

  test('taking in: none changes nothing, a failure is logged, a change stays open', async () => {
    const log = { error: vi.fn() };
    const { store, reads } = heldStore();
    const choice = new SavedChoice(store, messages, log);
    choice.choose('mine');
    choice.change();
    let taken = choice.takeIn();
    reads[0].resolve(null);
    expect([await taken, choice.value]).toEqual([false, 'mine']);
    taken = choice.takeIn();
    reads[1].reject(new Error('gone'));
    expect([await taken, choice.value]).toEqual([false, 'mine']);
    expect(log.error).toHaveBeenCalledWith('test: take-in failed', new Error('gone'));
    taken = choice.takeIn();
    reads[2].resolve('theirs');
    expect([await taken, choice.value, choice.changing]).toEqual([true, 'theirs', true]);
  });

  test.each([
    ['set', 'set'],
    ['loading', 'loading'],
  ] as const)('without a store it stays %s and reads nothing', async (withoutStore, state) => {
    const choice = new SavedChoice<string>(undefined, messages, { error: vi.fn() }, withoutStore);
    choice.load();
    expect(await choice.takeIn()).toBe(false);
    expect(choice.state).toBe(state);
    choice.choose('kept only here');
    expect([choice.state, choice.kept]).toEqual(['set', true]);
  });
});
