import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { makeCareEvent } from '../../model/care';
import { roseState } from '../../model/judge';
import type { Sentence } from '../../model/petals';
import type { CareEvent, OpenedPetal, Town } from '../../model/records';
import type { Notice } from '../services';
import { PATIENCE_MS, Rose, type RoseWiring } from './rose.svelte';

const me = 'harnessRose855'.padEnd(87, 'x');
const zone = 'UTC';
// On this day the key makes weeds, fallen petals and wind from 15:07 to 16:37; the day before is calm.
const calmDay = Date.UTC(2026, 5, 19, 10, 0);
const windy = Date.UTC(2026, 5, 20, 15, 30);
const DAY = 86_400_000;

const sentence: Sentence = {
  id: 'first-light',
  use: ['sunset'],
  source: { verifiedAt: '2026-01-01', work: 'A work', author: 'An author', translation: '' },
  text: { en: 'Some words.' },
};

type Fake = {
  wiring: RoseWiring;
  appended: CareEvent[];
  stored: CareEvent[];
  listeners: Set<(notice: Notice) => void>;
  notify(notice?: Notice): void;
};

function fakeWiring(change: Partial<RoseWiring> = {}, stored: CareEvent[] = []): Fake {
  const listeners = new Set<(notice: Notice) => void>();
  const appended: CareEvent[] = [];
  const wiring: RoseWiring = {
    identity: async () => ({ publicKey: me, kept: true }),
    loadCare: async () => [...stored],
    loadPastKeys: async () => [],
    loadOpened: async () => [],
    appendCare: async (event) => {
      appended.push(event);
      stored.push(event);
    },
    appendOpened: async () => {},
    now: () => Date.now(),
    clientVersion: '0.1.3',
    sentences: [],
    onChange: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    ...change,
  };
  return { wiring, appended, stored, listeners, notify: (notice = 'log') => listeners.forEach((listener) => listener(notice)),
  };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

async function started(fake: Fake, log = { error: vi.fn() }, judge = vi.fn(roseState)) {
  const rose = new Rose(() => ({ wiring: fake.wiring, timeZone: zone, place: null }), log, judge);
  const stop = rose.start();
  await settle();
  return { rose, stop, log, judge };
}

/** Three days of care in a row before the windy day, so she is past the bud. */
function caredFor(): CareEvent[] {
  return [3, 2, 1].map((back) => makeCareEvent(windy - back * DAY - 5 * 3_600_000, zone, me, me, 'water', '0.1.3', 0.5));
}

beforeEach(() => {
  vi.useFakeTimers({ now: calmDay });
});

afterEach(() => vi.useRealTimers());

describe('start', () => {
  test('shows nothing until the reads are done; a first visit asks for water', async () => {
    const fake = fakeWiring();
    const rose = new Rose(() => ({ wiring: fake.wiring, timeZone: zone, place: null }));
    rose.start();
    expect([rose.rose, rose.words, rose.picture]).toEqual([null, '', null]);
    await settle();
    expect(rose.currentKey).toBe(me);
    expect(rose.words).toBe('My soil is getting dry.');
    expect(rose.numbers.map((row) => row.value)).toEqual(['30 %', '0', 'resting', 'steady']);
    expect([rose.picture, rose.pictureText, rose.light, rose.weeds, rose.petals]).toEqual(['bud', 'The rose, a bud.', 'day', 0, 0]);
  });

  test('a weedy, petal-dropping, windy day', async () => {
    vi.setSystemTime(windy);
    const { rose } = await started(fakeWiring({}, caredFor()));
    expect(rose.rose?.needs).toEqual({ water: true, weeds: true, petals: true, wind: true });
    expect([rose.weeds, rose.petals, rose.words]).toEqual([3, 5, 'The wind is pulling at me. Could you shade me?']);
    expect(rose.sheltered).toBe(false);
    rose.give('shade');
    expect(rose.words).toBe('Thank you.');
    expect([rose.rose?.needs.wind, rose.sheltered]).toEqual([false, true]);
    vi.advanceTimersByTime(20 * 60_000);
    expect(rose.words).toBe('A little water, please. Pour slowly, and stop when my leaves lift.');
    rose.give('weed');
    rose.give('petals');
    expect([rose.weeds, rose.petals]).toEqual([0, 0]);
  });

  test('the windbreak she was given stands until the wind drops, read at each clock step', async () => {
    // The wind blows from 15:07 to 16:37; shaded at 16:30, she is sheltered while the clock reads 16:36.
    vi.setSystemTime(windy + 60 * 60_000);
    const { rose } = await started(fakeWiring({}, caredFor()));
    rose.give('shade');
    expect(rose.sheltered).toBe(true);
    vi.advanceTimersByTime(6 * 60_000);
    expect(rose.sheltered).toBe(true);
    vi.advanceTimersByTime(60_000);
    expect([rose.rose?.needs.wind, rose.sheltered]).toEqual([false, false]);
  });

  test('no windbreak stands on a calm day, nor before she is shaded', async () => {
    const { rose } = await started(fakeWiring({}, caredFor()));
    rose.give('shade');
    expect(rose.sheltered).toBe(false);
  });

  test.each([
    ['identity', { identity: () => Promise.reject(new Error('no key')) }],
    ['care log', { loadCare: () => Promise.reject(new Error('no log')) }],
    ['past keys', { loadPastKeys: () => Promise.reject(new Error('no keys')) }],
    ['opened petals', { loadOpened: () => Promise.reject(new Error('no petals')) }],
  ])('a failed first read of the %s shows nothing for good', async (_, change) => {
    const fake = fakeWiring(change);
    const { rose, log } = await started(fake);
    expect(log.error).toHaveBeenCalledWith('rose: could not read her care log', expect.any(Error));
    expect([rose.rose, rose.currentKey, rose.kept]).toEqual([null, null, false]);
    rose.give('weed');
    rose.startPour(0.55);
    expect([rose.care, rose.pouring]).toEqual([[], false]);
    fake.notify();
    await settle();
    expect(rose.rose).toBe(null);
  });

  test.each([
    ['her reads answer', {}, 0],
    ['her first read fails', { loadCare: () => Promise.reject(new Error('no log')) }, 0],
    ['her reads never answer, once the page has waited long enough', { identity: () => new Promise<never>(() => {}) }, PATIENCE_MS],
  ])('is ready for what stands under her when %s', async (_, change, waited) => {
    const { rose } = await started(fakeWiring(change));
    expect(rose.ready).toBe(waited === 0);
    await vi.advanceTimersByTimeAsync(PATIENCE_MS - 1);
    expect(rose.ready).toBe(waited === 0);
    await vi.advanceTimersByTimeAsync(1);
    expect(rose.ready).toBe(true);
  });

  test('a key the device could not keep shows the hint from the start', async () => {
    const { rose, log } = await started(fakeWiring({ identity: async () => ({ publicKey: me, kept: false }) }));
    expect([rose.kept, rose.words]).toEqual([false, 'My soil is getting dry.']);
    expect(log.error).not.toHaveBeenCalled();
  });
});

describe('care that is not kept', () => {
  test('still counts, shows the hint, and the hint stays when later care is kept', async () => {
    const append = vi.fn<(event: CareEvent) => Promise<void>>().mockRejectedValueOnce(new Error('full')).mockResolvedValue();
    const { rose, log } = await started(fakeWiring({ appendCare: append }));
    rose.give('water', 1);
    expect(rose.care).toHaveLength(1);
    expect(rose.words).toBe('Thank you.');
    await settle();
    expect(log.error).toHaveBeenCalledWith('rose: the device could not keep this care', new Error('full'));
    expect(rose.kept).toBe(false);
    rose.give('weed');
    await settle();
    expect([rose.care.length, rose.kept]).toEqual([2, false]);
  });

  test('an append that throws at once is the same', async () => {
    const { rose, log } = await started(
      fakeWiring({
        appendCare: () => {
          throw new Error('closed');
        },
      }),
    );
    rose.give('weed');
    expect([rose.care.length, rose.kept]).toEqual([1, false]);
    expect(log.error).toHaveBeenCalledWith('rose: the device could not keep this care', new Error('closed'));
  });

  test('an opened petal not kept stays open for the visit', async () => {
    const fake = fakeWiring({ sentences: [sentence], appendOpened: () => Promise.reject(new Error('full')) });
    const { rose, log } = await started(fake);
    expect(rose.petal).toEqual({ kind: 'folded', id: 'first-light' });
    rose.openPetal();
    expect(rose.petal).toEqual({ kind: 'open', id: 'first-light', remembered: null });
    await settle();
    expect(log.error).toHaveBeenCalledWith('rose: the device could not keep the opened petal', new Error('full'));
    expect([rose.kept, rose.opened.length]).toEqual([false, 1]);
    rose.openPetal();
    expect(rose.opened).toHaveLength(1);
  });
});

describe('reload', () => {
  test("brings another page's care in and keeps this page's unkept care", async () => {
    const stored: CareEvent[] = [];
    const append = vi.fn(() => Promise.reject(new Error('full')));
    const fake = fakeWiring({ appendCare: append }, stored);
    const { rose } = await started(fake);
    rose.give('water', 0.3);
    const unkept = rose.care[0];
    const other = makeCareEvent(calmDay + 1000, zone, me, me, 'weed', '0.1.3');
    stored.push(other);
    fake.notify();
    await settle();
    expect(rose.care).toEqual([other, unkept]);
    expect(rose.kept).toBe(false);
  });

  test('only a notice of the log reads her again, not one of the place or the gardener', async () => {
    const load = vi.fn(async () => []);
    const fake = fakeWiring({ loadCare: load });
    await started(fake);
    fake.notify('place');
    fake.notify('gardener');
    await settle();
    expect(load).toHaveBeenCalledTimes(1);
    fake.notify('log');
    await settle();
    expect(load).toHaveBeenCalledTimes(2);
  });

  test('a failed reload changes nothing', async () => {
    let fail = false;
    const fake = fakeWiring({ loadCare: async () => (fail ? Promise.reject(new Error('gone')) : []) });
    const { rose, log } = await started(fake);
    rose.give('weed');
    const before = rose.care;
    fail = true;
    fake.notify();
    await settle();
    expect(rose.care).toBe(before);
    expect(log.error).toHaveBeenCalledWith('rose: could not read her log again', new Error('gone'));
  });

  test('past keys are merged, each once, and opened petals likewise', async () => {
    const petal: OpenedPetal = { kind: 'sentence-opened', ts: calmDay, localDay: '2026-06-19', from: me, messageId: 'x', clientVersion: '0.1.3' };
    let keys = ['p1'.padEnd(43, 'p')];
    const fake = fakeWiring({ loadPastKeys: async () => keys, loadOpened: async () => [petal] });
    const { rose } = await started(fake);
    keys = ['p2'.padEnd(43, 'p'), 'p1'.padEnd(43, 'p')];
    fake.notify();
    await settle();
    expect(rose.pastKeys).toEqual(keys);
    expect(rose.keys).toEqual([me, ...keys]);
    expect(rose.opened).toEqual([petal]);
  });
});

describe('pouring', () => {
  test('a 3 s pour fills on the 60th tick and is judged once, when it is logged', async () => {
    const fake = fakeWiring();
    const { rose, judge } = await started(fake);
    const shown = () => void [rose.rose, rose.preview, rose.line, rose.words, rose.numbers, rose.picture, rose.weeds];
    shown();
    const before = judge.mock.calls.length;
    rose.startPour(0.55);
    for (let tick = 1; tick <= 60; tick++) {
      vi.advanceTimersByTime(50);
      shown();
    }
    expect(rose.poured).toBe(1);
    expect(rose.line).toBe('leavesLift');
    expect(judge.mock.calls.length).toBe(before);
    rose.endPour();
    shown();
    expect(rose.words).toBe('Thank you.');
    expect(judge.mock.calls.length).toBe(before + 1);
    expect(fake.appended).toHaveLength(1);
    expect(fake.appended[0]).toMatchObject({ act: 'water', amount: 1, from: me, to: me, trace: 'petal:rose', clientVersion: '0.1.3' });
    expect([rose.pouring, rose.poured]).toEqual([false, 0]);
  });

  test.each([
    ['released before the first tick', 0.55, 40, 0],
    ['a level can for one tick (0.0067)', 0, 50, 0],
    ['a level can for two ticks', 0, 100, 1],
  ])('%s: %s water events', async (_, tilt, held, logged) => {
    const fake = fakeWiring();
    const { rose } = await started(fake);
    rose.startPour(tilt);
    vi.advanceTimersByTime(held);
    rose.endPour();
    expect(fake.appended).toHaveLength(logged);
  });

  test('the tilt changes the rate while pouring; a second start and a stray end do nothing', async () => {
    const fake = fakeWiring();
    const { rose } = await started(fake);
    rose.endPour();
    rose.tiltPour(1);
    expect(rose.tilt).toBe(0.55);
    rose.startPour(0);
    vi.advanceTimersByTime(500);
    expect(rose.poured).toBeCloseTo((10 * 0.4) / 60, 12);
    rose.startPour(0.55);
    rose.tiltPour(1);
    vi.advanceTimersByTime(500);
    expect(rose.poured).toBeCloseTo((10 * 0.4 + 10 * 1.5) / 60, 12);
    rose.endPour();
    expect(fake.appended.map((event) => event.amount)).toEqual([0.32]);
  });

  test('the preview follows the amount over the judged water', async () => {
    const { rose } = await started(fakeWiring());
    rose.startPour(1);
    vi.advanceTimersByTime(2000);
    expect(rose.preview?.after).toBeCloseTo(0.9, 12);
    rose.endPour();
    rose.startPour(1);
    vi.advanceTimersByTime(2000);
    expect(rose.line).toBe('plenty');
  });
});

describe('touching her', () => {
  test('a rush gives two fond replies, then thorns, then silence; replies clear 4 s after the last', async () => {
    const { rose } = await started(fakeWiring());
    const replies: string[] = [];
    for (const gap of [0, 300, 300, 400, 2000]) {
      vi.advanceTimersByTime(gap);
      rose.touch();
      replies.push(rose.words);
    }
    expect(replies).toEqual(['Oh. Hello.', 'That tickles.', 'Gently. I have thorns.', 'Gently. I have thorns.', 'Gently. I have thorns.']);
    // The thorns came at 600 ms; 3999 ms later they still show.
    vi.advanceTimersByTime(3999 - 2400);
    expect(rose.words).toBe('Gently. I have thorns.');
    vi.advanceTimersByTime(1);
    expect(rose.words).toBe('My soil is getting dry.');
    rose.touch();
    expect(rose.words).toBe('Oh. Hello.');
    vi.advanceTimersByTime(1000);
    rose.touch();
    expect(rose.words).toBe('That tickles.');
  });

  test('the first fond reply blushes her picture until the reply goes', async () => {
    vi.setSystemTime(Date.UTC(2026, 5, 19, 10, 0));
    const { rose } = await started(fakeWiring());
    rose.touch();
    expect([rose.mood, rose.pictureText]).toEqual(['blushing', 'The rose, a bud, blushing.']);
    vi.advanceTimersByTime(4000);
    expect([rose.mood, rose.touchReply]).toEqual(['content', '']);
  });
});

describe('a screen open for hours', () => {
  test('keeps one clock timer and one listener, and leaves none behind', async () => {
    const fake = fakeWiring();
    const { rose, stop, judge } = await started(fake);
    expect([vi.getTimerCount(), fake.listeners.size]).toEqual([1, 1]);
    const judgedAtStart = judge.mock.calls.length;
    for (let minute = 0; minute < 60; minute++) {
      rose.startPour(0.55);
      vi.advanceTimersByTime(1000);
      rose.endPour();
      rose.touch();
      if (minute % 10 === 0) fake.notify();
      await vi.advanceTimersByTimeAsync(59_000);
      void [rose.preview, rose.words, rose.numbers];
    }
    expect([vi.getTimerCount(), fake.listeners.size]).toEqual([1, 1]);
    // Two clock readings a minute, one act of care: about three judgements a minute, never one per tick.
    expect(judge.mock.calls.length - judgedAtStart).toBeLessThanOrEqual(60 * 3 + 6);
    rose.startPour(0.55);
    rose.touch();
    stop();
    expect([vi.getTimerCount(), fake.listeners.size]).toEqual([0, 0]);
  });

  test('the clock reading moves every 30 s', async () => {
    const { rose } = await started(fakeWiring());
    const first = rose.clock;
    vi.advanceTimersByTime(29_999);
    expect(rose.clock).toBe(first);
    vi.advanceTimersByTime(1);
    expect(rose.clock).toBe(first + 30_000);
  });
});

describe('the town', () => {
  const prague: Town = { name: 'Prague', region: '', country: 'Czechia', lat: 50.09, lon: 14.46, timeZone: 'Europe/Prague' };

  test.each([
    ['10:00', Date.UTC(2025, 5, 21, 8, 0), 'day', false],
    ['20:20', Date.UTC(2025, 5, 21, 18, 20), 'day', true],
    ['21:30', Date.UTC(2025, 5, 21, 19, 30), 'golden', true],
    ['03:00', Date.UTC(2025, 5, 21, 1, 0), 'night', false],
  ])('Prague at %s', async (_, at, light, inWindow) => {
    vi.setSystemTime(at);
    const watered = makeCareEvent(at - 3_600_000, 'Europe/Prague', me, me, 'water', '0.1.3', 0.5);
    const fake = fakeWiring({ sentences: [sentence], loadCare: async () => [watered] });
    const rose = new Rose(() => ({ wiring: fake.wiring, timeZone: 'Europe/Prague', place: prague }));
    rose.start();
    await settle();
    expect([rose.light, rose.inWindow]).toEqual([light, inWindow]);
    expect(rose.words).toBe(inWindow ? 'The sun is low now. Would you open my petal?' : 'I am keeping a folded petal for you.');
  });

  test('a petal opened in the window asks her to look up, one opened outside it says nothing more', async () => {
    vi.setSystemTime(Date.UTC(2025, 5, 21, 19, 30));
    const fake = fakeWiring({ sentences: [sentence], loadCare: async () => [makeCareEvent(Date.UTC(2025, 5, 21, 7), 'Europe/Prague', me, me, 'water', '0.1.3', 0.5)] });
    const rose = new Rose(() => ({ wiring: fake.wiring, timeZone: 'Europe/Prague', place: prague }));
    rose.start();
    await settle();
    rose.openPetal();
    expect([rose.openedInWindow, rose.words]).toEqual([true, 'Go and look at the sky. I will be here.']);
  });
});
