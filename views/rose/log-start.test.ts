import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { makeCareEvent } from '../../model/care';
import { replayFacts, replayLog, replayOfFacts, roseAt, roseState } from '../../model/judge';
import type { CareAct, CareEvent, OpenedPetal } from '../../model/records';
import type { LogSummary } from '../../keeping/store';
import { Rose, type RoseWiring } from './rose.svelte';

const me = 'harnessRose855'.padEnd(87, 'x');
const past = 'pastRose'.padEnd(87, 'y');
const zone = 'UTC';
const DAY = 86_400_000;
const now = Date.UTC(2026, 5, 20, 15, 30);
const acts: readonly CareAct[] = ['water', 'weed', 'petals', 'shade'];

/** Forty days of care, four acts a day, up to the day before. */
function longLog(): CareEvent[] {
  return Array.from({ length: 160 }, (_, i) => {
    const ts = now - 40 * DAY + Math.floor(i / 4) * DAY + (i % 4) * 3 * 3_600_000;
    return makeCareEvent(ts, zone, me, me, acts[i % 4], '0.1.3', i % 4 === 0 ? 0.5 : undefined);
  });
}

const petal: OpenedPetal = { kind: 'sentence-opened', ts: now - 2 * DAY, localDay: '2026-06-18', from: me, messageId: 'a-petal', clientVersion: '0.1.3' };

/** A summary of the first `through` events, as a page keeps it for the keys and zone it judged them in. */
function summaryOf(log: CareEvent[], through: number, keys = [me], timeZone = zone): LogSummary {
  const care = log.slice(0, through);
  return { through, last: care.at(-1) ?? null, opened: [petal], replay: replayFacts(replayLog(care, keys, timeZone)) };
}

/**
 * A store of care events, one a row (the petal stands before them), with a
 * kept summary; the whole log is read only when asked for, and waits for
 * `release` when `hold` is set.
 */
function fakeStore(log: CareEvent[], summary: LogSummary | null, hold = false) {
  const kept: LogSummary[] = [];
  let release = () => {};
  const gate = hold ? new Promise<void>((done) => (release = done)) : Promise.resolve();
  const whole = () => ({ care: [...log], opened: [petal], through: log.length, last: log.at(-1) ?? null });
  const loadLog = vi.fn(async () => {
    await gate;
    return whole();
  });
  const wiring: RoseWiring = {
    identity: async () => ({ publicKey: me, kept: true }),
    loadCare: async () => [...log],
    loadOpened: async () => [petal],
    loadPastKeys: async () => [],
    appendCare: async (event) => void log.push(event),
    appendOpened: async () => {},
    now: () => Date.now(),
    clientVersion: '0.1.3',
    sentences: [],
    loadLogStart: async () =>
      summary === null
        ? { summary, ...whole() }
        : { summary, care: log.slice(summary.through), opened: [], through: log.length, last: log.at(-1) ?? null },
    loadLog,
    keepLogSummary: vi.fn(async (made: LogSummary) => void kept.push(made)),
  };
  return { wiring, loadLog, kept, release: () => release() };
}

/** A screen whose after-paint work waits until `paint` is called. */
function screenOver(wiring: RoseWiring, log = { error: vi.fn() }, timeZone = () => zone) {
  const waiting: (() => void)[] = [];
  const rose = new Rose(() => ({ wiring, timeZone: timeZone(), place: null }), log, roseState, (run) => void waiting.push(run));
  const stop = rose.start();
  const paint = async () => {
    for (const run of waiting.splice(0)) run();
    await vi.advanceTimersByTimeAsync(0);
  };
  return { rose, stop, paint, log };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers({ now });
});

afterEach(() => vi.useRealTimers());

describe('her start from the kept summary of a long log', () => {
  test('shows her as the whole log does before the whole log is read, and nothing changes once it is in', async () => {
    const log = longLog();
    const store = fakeStore(log, summaryOf(log, 150));
    const { rose, paint } = screenOver(store.wiring);
    await settle();
    const whole = roseState(log, [me], now, zone);
    expect(rose.rose).toEqual(whole);
    expect(rose.base).not.toBeNull();
    expect(rose.care).toEqual(log.slice(150));
    expect(rose.opened).toEqual([petal]);
    expect(store.loadLog).not.toHaveBeenCalled();
    const words = rose.words;

    await paint();
    expect(store.loadLog).toHaveBeenCalledTimes(1);
    expect(rose.base).toBeNull();
    expect(rose.care).toEqual(log);
    expect(rose.opened).toEqual([petal]);
    expect(rose.rose).toEqual(whole);
    expect(rose.words).toBe(words);
    // The kept summary was ten rows behind: a new one covers every row, and gives her as the whole log does.
    await paint();
    expect(store.kept).toHaveLength(1);
    const [made] = store.kept;
    expect(made).toMatchObject({ through: log.length, last: log.at(-1), opened: [petal] });
    expect(roseAt(replayOfFacts(made.replay)!, now + DAY)).toEqual(roseState(log, [me], now + DAY, zone));
  });

  test('keeps no new summary when the kept one covers every row', async () => {
    const log = longLog();
    const store = fakeStore(log, summaryOf(log, log.length));
    const { rose, paint } = screenOver(store.wiring);
    await settle();
    expect(rose.care).toEqual([]);
    expect(rose.rose).toEqual(roseState(log, [me], now, zone));
    await paint();
    await paint();
    expect(rose.care).toEqual(log);
    expect(store.kept).toEqual([]);
  });

  test('judges care given before the whole log is in on top of the summary, and keeps it when the whole log comes', async () => {
    const log = longLog();
    const store = fakeStore(log, summaryOf(log, 150), true);
    store.wiring.appendCare = async () => {
      throw new Error('full');
    };
    const { rose, paint } = screenOver(store.wiring);
    await settle();
    vi.setSystemTime(now + 60_000);
    rose.give('water', 0.8);
    await settle();
    expect(rose.base).not.toBeNull();
    const given = rose.care.at(-1)!;
    expect(rose.rose).toEqual(roseState([...log, given], [me], now + 60_000, zone));
    await paint();
    store.release();
    await settle();
    expect(rose.base).toBeNull();
    expect(rose.care).toEqual([...log, given]);
    expect(rose.rose).toEqual(roseState([...log, given], [me], now + 60_000, zone));
  });

  test.each([
    ['other keys', summaryOf(longLog(), 150, [me, past])],
    ['another zone', summaryOf(longLog(), 150, [me], 'Asia/Tokyo')],
    ['other rules', { ...summaryOf(longLog(), 150), replay: { ...summaryOf(longLog(), 150).replay, rules: 'judge 0' } }],
  ])('reads the whole log before she shows when the summary was made for %s, and keeps a new one', async (_, summary) => {
    const log = longLog();
    const store = fakeStore(log, summary);
    const { rose, paint } = screenOver(store.wiring);
    await settle();
    expect(store.loadLog).toHaveBeenCalledTimes(1);
    expect(rose.base).toBeNull();
    expect(rose.care).toEqual(log);
    expect(rose.rose).toEqual(roseState(log, [me], now, zone));
    await paint();
    expect(store.kept).toHaveLength(1);
    expect(store.kept[0].replay.keys).toEqual([me]);
  });

  test('reads the whole log before she shows when a row after the summary is dated before it', async () => {
    const log = longLog();
    log.push(makeCareEvent(now - 30 * DAY, zone, me, me, 'weed', '0.1.3'));
    const store = fakeStore(log, summaryOf(log, 150));
    const { rose } = screenOver(store.wiring);
    await settle();
    expect(store.loadLog).toHaveBeenCalledTimes(1);
    expect(rose.rose).toEqual(roseState(log, [me], now, zone));
  });

  test('without a summary shows her from the whole log and keeps one once she is drawn', async () => {
    const log = longLog();
    const store = fakeStore(log, null);
    const { rose, paint } = screenOver(store.wiring);
    await settle();
    expect(rose.rose).toEqual(roseState(log, [me], now, zone));
    expect(store.kept).toEqual([]);
    await paint();
    expect(store.loadLog).not.toHaveBeenCalled();
    expect(store.kept).toHaveLength(1);
    expect(store.kept[0]).toMatchObject({ through: log.length, last: log.at(-1) });
  });

  test('stays as the summary shows her when the whole log cannot be read, and says so', async () => {
    const log = longLog();
    const store = fakeStore(log, summaryOf(log, 150));
    store.loadLog.mockImplementation(() => Promise.reject(new Error('gone')));
    const { rose, paint, log: said } = screenOver(store.wiring);
    await settle();
    await paint();
    expect(said.error).toHaveBeenCalledWith('rose: could not read her log again', new Error('gone'));
    expect(rose.rose).toEqual(roseState(log, [me], now, zone));
    expect(store.kept).toEqual([]);
  });

  test('a summary that cannot be kept is said once and changes nothing she shows', async () => {
    const log = longLog();
    const store = fakeStore(log, null);
    store.wiring.keepLogSummary = () => Promise.reject(new Error('no room'));
    const { rose, paint, log: said } = screenOver(store.wiring);
    await settle();
    await paint();
    expect(said.error).toHaveBeenCalledWith('rose: could not keep a summary of her log', new Error('no room'));
    expect(rose.rose).toEqual(roseState(log, [me], now, zone));
    expect(rose.kept).toBe(true);
  });

  test('takes the garden’s zone as it stands when the reads answer, and reads the whole log at once when it changes later', async () => {
    const log = longLog();
    const store = fakeStore(log, summaryOf(log, 150, [me], 'Europe/Lisbon'));
    let gardenZone = 'Asia/Tokyo';
    const { rose, paint } = screenOver(store.wiring, undefined, () => gardenZone);
    // Her town is read after the screen started, before her reads answer.
    gardenZone = 'Europe/Lisbon';
    await settle();
    expect(rose.base).not.toBeNull();
    expect(store.loadLog).not.toHaveBeenCalled();
    const shown = rose.rose;
    expect(shown).toEqual(roseState(log, [me], now, 'Europe/Lisbon'));
    // Another town chosen before the whole log is in: she stays as she was until it is.
    gardenZone = 'America/Los_Angeles';
    expect(rose.rose).toEqual(shown);
    await settle();
    expect(store.loadLog).toHaveBeenCalledTimes(1);
    expect(rose.base).toBeNull();
    expect(rose.rose).toEqual(roseState(log, [me], now, 'America/Los_Angeles'));
    await paint();
    expect(store.loadLog).toHaveBeenCalledTimes(1);
  });
});
