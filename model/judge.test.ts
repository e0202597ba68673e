import { describe, expect, it } from 'vitest';
import type { CareAct, CareEvent, OpenedPetal } from './records';
import { addDays } from './calendar';
import { careEventKey, makeCareEvent, petalsToday, weedsToday, windWindow } from './care';
import { judgeAll, judgeKey, roseState, type CareLog } from './judge';

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
const ROSE = 'r0seKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklm';
const PAST = 'pastKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklm';
const STRANGER = 'strangerKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghi';

/** The instant of a UTC wall time on a day. */
function at(day: string, hours = 0, minutes = 0): number {
  return Date.parse(`${day}T00:00:00Z`) + hours * HOUR + minutes * MINUTE;
}

function care(ts: number, act: CareAct, options: { to?: string; amount?: number; zone?: string } = {}): CareEvent {
  const to = options.to ?? ROSE;
  return makeCareEvent(ts, options.zone ?? 'UTC', to, to, act, '0.1.3', options.amount);
}

/** The first day from `start` on which `test` holds for every day of a run of `length`. */
function findDay(start: string, test: (day: string) => boolean, length = 1): string {
  for (let i = 0; i < 5000; i += 1) {
    const day = addDays(start, i);
    let all = true;
    for (let j = 0; j < length && all; j += 1) all = test(addDays(day, j));
    if (all) return day;
  }
  throw new Error('no such day');
}

const calm = (key: string) => (day: string) => windWindow(key, day) === null;

function helpedFlags(log: CareLog, key: string, zone = 'UTC'): boolean[] {
  return judgeKey(log, key, zone).judged.map((entry) => entry.helped);
}

describe('judgeKey', () => {
  it('judges nothing without care events for the key', () => {
    const opened: OpenedPetal = {
      kind: 'sentence-opened',
      ts: at('2025-01-05', 18),
      localDay: '2025-01-05',
      from: ROSE,
      messageId: 'first-light',
      clientVersion: '0.1.3',
    };
    const log: CareLog = [opened, care(at('2025-01-05', 10), 'water', { to: STRANGER, amount: 1 })];
    expect(judgeKey(log, ROSE, 'UTC')).toEqual({
      judged: [],
      days: new Set(),
      water: { level: 0.3, at: null },
      met: new Set(),
      firstDay: null,
    });
  });

  it('replays events by ts, keeping log order for equal ts', () => {
    const day = findDay('2025-01-01', (d) => weedsToday(ROSE, d));
    const later = { ...care(at(day, 9), 'weed'), from: STRANGER };
    const first = { ...care(at(day, 8), 'weed'), from: ROSE };
    const second = { ...care(at(day, 8), 'weed'), from: PAST };
    const judgement = judgeKey([later, first, second], ROSE, 'UTC');
    expect(judgement.judged).toEqual([
      { event: first, helped: true },
      { event: second, helped: false },
      { event: later, helped: false },
    ]);
    expect(judgement.judged[0].event).toBe(first);
    expect(judgement.firstDay).toBe(day);
  });

  it('lets the first weeding of a weed day help, and no weeding on other days', () => {
    const weedDay = findDay('2025-01-01', (d) => weedsToday(ROSE, d));
    const clearDay = findDay('2025-01-01', (d) => !weedsToday(ROSE, d));
    const log = [care(at(weedDay, 8), 'weed'), care(at(weedDay, 9), 'weed'), care(at(clearDay, 8), 'weed')];
    const judgement = judgeKey(log, ROSE, 'UTC');
    expect(judgement.judged.map((j) => j.helped)).toEqual(
      weedDay < clearDay ? [true, false, false] : [false, true, false],
    );
    expect(judgement.days).toEqual(new Set([weedDay]));
    expect(judgement.met).toEqual(new Set([`${weedDay}|weeds`]));
  });

  it('pours whether or not the pour helps, and lets the water fall up to every act', () => {
    const day = '2025-02-01';
    const log = [
      care(at(day, 6), 'water', { amount: 1 }),
      // A day later 0.6 is left: enough already, so this pour does not help.
      care(at(day, 30), 'water', { amount: 0.5 }),
      // Another day later: 0.9 - 0.3 = 0.6, brought to this shade's time.
      care(at(day, 54), 'shade'),
      care(at(day, 55), 'water'),
    ];
    const judgement = judgeKey(log, ROSE, 'UTC');
    expect(judgement.judged.map((j) => j.helped).slice(0, 2)).toEqual([true, false]);
    expect(judgement.water.level).toBeCloseTo(0.6 - 0.3 / 24, 12);
    expect(judgement.water.at).toBe(at(day, 55));
    expect(judgement.days).toEqual(new Set([day]));
  });

  it.each([
    { time: '12:35', minute: [12, 35], helped: false },
    { time: '12:36', minute: [12, 36], helped: true },
    { time: '14:05', minute: [14, 5], helped: true },
    { time: '14:06', minute: [14, 6], helped: false },
  ])('lets a shade at $time help only inside the wind of [756, 846)', ({ minute, helped }) => {
    // Key k blows on 2025-01-05 from 12:36 to 14:05.
    const log = [makeCareEvent(at('2025-01-05', minute[0], minute[1]), 'UTC', 'k', 'k', 'shade', '0.1.3')];
    expect(helpedFlags(log, 'k')).toEqual([helped]);
  });

  it('meets the wind once a day', () => {
    const log = [12.75, 13, 13.5].map((hour) =>
      makeCareEvent(at('2025-01-05') + hour * HOUR, 'UTC', 'k', 'k', 'shade', '0.1.3'),
    );
    expect(helpedFlags(log, 'k')).toEqual([true, false, false]);
    expect(judgeKey(log, 'k', 'UTC').met).toEqual(new Set(['2025-01-05|wind']));
  });

  it('reads the minute of a shade in the zone judged in', () => {
    // 11:40Z is 12:40 in Prague: inside the wind there, before it in UTC.
    const shade = makeCareEvent(at('2025-01-05', 11, 40), 'Europe/Prague', 'k', 'k', 'shade', '0.1.3');
    expect(helpedFlags([shade], 'k', 'UTC')).toEqual([false]);
    expect(helpedFlags([shade], 'k', 'Europe/Prague')).toEqual([true]);
  });

  describe('gathering petals', () => {
    const petalDay = findDay('2025-03-01', (d) => petalsToday(ROSE, d));
    const noPetalDay = findDay(addDays(petalDay, 1), (d) => !petalsToday(ROSE, d));
    // Pours of 1 two days apart each bring her from 0.3 back up to 0.9.
    const careOn = (days: number[]) => days.map((n) => care(at(addDays(petalDay, n), 6), 'water', { amount: 1 }));
    const gather = (day = petalDay) => care(at(day, 20), 'petals');

    it.each([
      { name: 'two days of care: still a bud', days: [-4, -2], others: [], helped: false },
      { name: 'three days of care', days: [-6, -4, -2], others: [], helped: true },
      { name: 'a past key’s earlier day makes the third', days: [-4, -2], others: [-10], helped: true },
      { name: 'a past key’s day of the same day counts', days: [-4, -2], others: [0], helped: true },
      { name: 'a past key’s later day does not', days: [-4, -2], others: [1], helped: false },
      { name: 'a day held by both counts once', days: [-4, -2], others: [-4, -2], helped: false },
      { name: 'care judged after the gathering does not count', days: [-4, -2, 2], others: [], helped: false },
    ])('$name', ({ days, others, helped }) => {
      const log = [...careOn(days), gather()];
      const otherDays = new Set(others.map((n) => addDays(petalDay, n)));
      const judgement = judgeKey(log, ROSE, 'UTC', otherDays);
      const gathered = judgement.judged.find((j) => j.event.act === 'petals');
      expect(gathered?.helped).toBe(helped);
      expect(judgement.met.has(`${petalDay}|petals`)).toBe(helped);
    });

    it('counts a day of care judged earlier whatever its date', () => {
      // Care given before the gathering but dated later (made in a zone far ahead).
      const [early, ...rest] = careOn([-6, -4, -2]);
      const log = [{ ...early, localDay: addDays(petalDay, 3) }, ...rest, gather()];
      expect(helpedFlags(log, ROSE)).toEqual([true, true, true, true]);
    });

    it('helps once a petal day and never on other days', () => {
      const log = [...careOn([-6, -4, -2]), gather(), gather(), gather(noPetalDay)];
      expect(helpedFlags(log, ROSE).slice(3)).toEqual([true, false, false]);
    });
  });

  it('judges an act it does not know as no help', () => {
    const odd = { ...care(at('2025-01-05', 8), 'water', { amount: 1 }), act: 'sing' } as unknown as CareEvent;
    const judgement = judgeKey([odd], ROSE, 'UTC');
    expect(judgement.judged).toEqual([{ event: odd, helped: false }]);
    expect(judgement.water).toEqual({ level: 0.3, at: at('2025-01-05', 8) });
  });
});

describe('judgeAll', () => {
  const weedDay = findDay('2025-01-01', (d) => weedsToday(ROSE, d) && weedsToday(PAST, d));
  const log = [
    care(at(weedDay, 8), 'weed', { to: PAST }),
    care(at(weedDay, 9), 'weed'),
    care(at(addDays(weedDay, 1), 9), 'weed', { to: STRANGER }),
  ];

  it('gives the current key first, then past keys in order, and the union of days', () => {
    const result = judgeAll(log, [ROSE, PAST, STRANGER], 'UTC');
    expect(result.current).toEqual(judgeKey(log, ROSE, 'UTC'));
    expect(result.all.map((j) => j.judged.map((e) => e.event.to))).toEqual([[ROSE], [PAST], [STRANGER]]);
    expect(result.all[0]).toBe(result.current);
    expect(result.days).toEqual(
      new Set([weedDay, ...(weedsToday(STRANGER, addDays(weedDay, 1)) ? [addDays(weedDay, 1)] : [])]),
    );
  });

  it('takes a single key as the current key and an empty list as the empty key', () => {
    expect(judgeAll(log, ROSE, 'UTC').all).toHaveLength(1);
    const none = judgeAll(log, [], 'UTC');
    expect(none.current.judged).toEqual([]);
    expect(none.days).toEqual(new Set());
  });
});

describe('roseState', () => {
  it('gives a new rose with an empty log', () => {
    const day = findDay('2025-01-01', calm(ROSE));
    const now = at(day, 12);
    for (const log of [[], [care(now, 'water', { to: STRANGER, amount: 1 })]] as CareLog[]) {
      expect(roseState(log, [ROSE], now, 'UTC')).toEqual({
        stage: 'bud',
        drift: 0,
        mood: 'content',
        water: 0.3,
        needs: { water: true, weeds: weedsToday(ROSE, day), petals: false, wind: false },
        daysOfCare: 0,
        warmth: 0,
        trend: 'steady',
        lastDayOfCare: null,
      });
    }
  });

  it('lists its fields in order', () => {
    expect(Object.keys(roseState([], ROSE, at('2025-01-01', 12), 'UTC'))).toEqual([
      'stage',
      'drift',
      'mood',
      'water',
      'needs',
      'daysOfCare',
      'warmth',
      'trend',
      'lastDayOfCare',
    ]);
  });

  describe('after one pour of 1 on a new rose', () => {
    const day = findDay('2025-01-01', calm(ROSE), 4);
    const poured = at(day, 1);
    const log = [care(poured, 'water', { amount: 1 })];
    it.each([
      { after: 0, mood: 'blushing', water: 0.9, needsWater: false, trend: 'growing' },
      { after: 10 * MINUTE, mood: 'blushing', water: 0.9 - 0.3 / 144, needsWater: false, trend: 'growing' },
      { after: 20 * MINUTE - 1, mood: 'blushing', water: 0.9 - 0.3 / 72, needsWater: false, trend: 'growing' },
      { after: 20 * MINUTE, mood: 'content', water: 0.9 - 0.3 / 72, needsWater: false, trend: 'growing' },
      { after: 24 * HOUR, mood: 'content', water: 0.6, needsWater: false, trend: 'growing' },
      { after: 40 * HOUR - MINUTE, mood: 'content', water: 0.4 + 0.3 / 1440, needsWater: false, trend: 'growing' },
      { after: 40 * HOUR + MINUTE, mood: 'content', water: 0.4 - 0.3 / 1440, needsWater: true, trend: 'growing' },
      { after: 52 * HOUR - MINUTE, mood: 'content', water: 0.25 + 0.3 / 1440, needsWater: true, trend: 'steady' },
      { after: 52 * HOUR + MINUTE, mood: 'thirsty', water: 0.25 - 0.3 / 1440, needsWater: true, trend: 'steady' },
      { after: 80 * HOUR, mood: 'waiting', water: 0, needsWater: true, trend: 'waiting' },
    ])('at +$after ms she is $mood', ({ after, mood, water, needsWater, trend }) => {
      const state = roseState(log, ROSE, poured + after, 'UTC');
      expect(state.mood).toBe(mood);
      expect(state.water).toBeCloseTo(water, 8);
      expect(state.needs.water).toBe(needsWater);
      expect(state.trend).toBe(trend);
      expect(state.daysOfCare).toBe(1);
      expect(state.lastDayOfCare).toBe(day);
    });
  });

  it('is too full, without a blush, after a pour of 1 on 0.39 until 3.2 hours later', () => {
    const day = findDay('2025-01-01', calm(ROSE));
    const start = at(day, 2);
    // 0.3 + 0.15 × 0.6 = 0.39: not enough, so no help; then a full pour.
    const log = [care(start, 'water', { amount: 0.15 }), care(start + 1, 'water', { amount: 1 })];
    expect(judgeKey(log, ROSE, 'UTC').judged.map((j) => j.helped)).toEqual([false, false]);
    expect(roseState(log, ROSE, start + MINUTE, 'UTC').mood).toBe('too-full');
    expect(roseState(log, ROSE, start + 3.19 * HOUR, 'UTC').mood).toBe('too-full');
    const later = roseState(log, ROSE, start + 3.21 * HOUR, 'UTC');
    expect(later.mood).toBe('content');
    expect(later.daysOfCare).toBe(0);
  });

  it('needs weeding on a weed day until the current key weeds', () => {
    const day = findDay('2025-01-01', (d) => weedsToday(ROSE, d) && weedsToday(PAST, d) && calm(ROSE)(d));
    const now = at(day, 18);
    const byPast = [care(at(day, 9), 'weed', { to: PAST })];
    expect(roseState([], [ROSE, PAST], now, 'UTC').needs.weeds).toBe(true);
    // Past keys never meet today's needs, though their care counts as a day.
    const pastOnly = roseState(byPast, [ROSE, PAST], now, 'UTC');
    expect(pastOnly.needs.weeds).toBe(true);
    expect(pastOnly.daysOfCare).toBe(1);
    const weeded = roseState([...byPast, care(at(day, 10), 'weed')], [ROSE, PAST], now, 'UTC');
    expect(weeded.needs.weeds).toBe(false);
  });

  it('is windblown while the wind blows, until she is shaded', () => {
    // Key k blows on 2025-01-05 from 12:36 to 14:05 UTC.
    const windy = roseState([], 'k', at('2025-01-05', 13), 'UTC');
    expect(windy.needs.wind).toBe(true);
    expect(windy.mood).toBe('windblown');
    expect(roseState([], 'k', at('2025-01-05', 14, 6), 'UTC').needs.wind).toBe(false);
    expect(roseState([], 'k', at('2025-01-05', 12, 35), 'UTC').needs.wind).toBe(false);
    const shade = makeCareEvent(at('2025-01-05', 13), 'UTC', 'k', 'k', 'shade', '0.1.3');
    const shaded = roseState([shade], 'k', at('2025-01-05', 13, 10), 'UTC');
    expect(shaded.needs.wind).toBe(false);
    expect(shaded.mood).toBe('blushing');
    expect(roseState([shade], 'k', at('2025-01-05', 13, 30), 'UTC').mood).toBe('content');
  });

  it('needs petals gathered only once she is past the bud', () => {
    const petalDay = findDay('2025-03-01', (d) => petalsToday(ROSE, d) && calm(ROSE)(d));
    const now = at(petalDay, 21);
    const pours = [-6, -4, -2].map((n) => care(at(addDays(petalDay, n), 6), 'water', { amount: 1 }));
    expect(roseState(pours.slice(1), ROSE, now, 'UTC').needs.petals).toBe(false);
    expect(roseState(pours, ROSE, now, 'UTC').needs.petals).toBe(true);
    const gathered = roseState([...pours, care(at(petalDay, 20), 'petals')], ROSE, now, 'UTC');
    expect(gathered.needs.petals).toBe(false);
  });

  it('grows on care under a past key alone and waits when it is a week old', () => {
    const weedDays: string[] = [];
    let day = '2024-06-01';
    while (weedDays.length < 10) {
      day = findDay(day, (d) => weedsToday(PAST, d));
      weedDays.push(day);
      day = addDays(day, 1);
    }
    const log = weedDays.map((d) => care(at(d, 9), 'weed', { to: PAST }));
    const last = weedDays[weedDays.length - 1];
    const today = findDay(addDays(last, 7), calm(ROSE));
    const state = roseState(log, [ROSE, PAST], at(today, 12), 'UTC');
    expect(state).toMatchObject({
      stage: 'half-bloom',
      daysOfCare: 10,
      drift: 2,
      trend: 'waiting',
      mood: 'waiting',
      lastDayOfCare: last,
      water: 0.3,
      warmth: 0,
    });
  });

  it('blushes after help under a past key too', () => {
    const day = findDay('2025-01-01', (d) => weedsToday(PAST, d) && calm(ROSE)(d));
    const log = [care(at(day, 9), 'weed', { to: PAST })];
    expect(roseState(log, [ROSE, PAST], at(day, 9, 10), 'UTC').mood).toBe('blushing');
    expect(roseState(log, [ROSE, PAST], at(day, 9, 20), 'UTC').mood).not.toBe('blushing');
    // Only help counts: an event that did not help brings no blush.
    const clearDay = findDay('2025-01-01', (d) => !weedsToday(ROSE, d) && calm(ROSE)(d));
    expect(roseState([care(at(clearDay, 9), 'weed')], ROSE, at(clearDay, 9, 5), 'UTC').mood).toBe('content');
  });

  it('judges a key named twice the same as once', () => {
    const day = findDay('2025-01-01', (d) => weedsToday(ROSE, d) && calm(ROSE)(d));
    const log = [care(at(day, 12), 'water', { amount: 1 }), care(at(day, 9), 'weed')];
    const once = roseState(log, [ROSE], at(day, 18), 'UTC');
    expect(roseState(log, [ROSE, ROSE], at(day, 18), 'UTC')).toEqual(once);
    expect(judgeAll(log, [ROSE, ROSE], 'UTC').all[1]).toEqual(judgeKey(log, ROSE, 'UTC'));
  });

  it('counts a day of care after today for growth only', () => {
    const today = findDay('2025-01-01', calm(ROSE));
    const future = [2, 4, 6].map((n) => care(at(addDays(today, n), 6), 'water', { amount: 1 }));
    const state = roseState(future, ROSE, at(today, 12), 'UTC');
    expect(state).toMatchObject({ stage: 'opening', daysOfCare: 3, lastDayOfCare: null, warmth: 0 });
    // The first event is ahead, so no gap and no blush from care not yet given.
    expect(state.drift).toBe(0);
    expect(state.mood).not.toBe('blushing');
  });

  describe('warmth, drift and trend', () => {
    const today = findDay('2025-04-01', calm(ROSE));
    const now = at(today, 23);
    // A pour of 0.5 each morning takes her from 0.3 back up to 0.6: care every day.
    const daily = (offsets: number[]) =>
      offsets.map((n) => care(at(addDays(today, -n), 6), 'water', { amount: 0.5 }));

    it.each([
      { name: 'care each of the last seven days', offsets: [6, 5, 4, 3, 2, 1, 0], warmth: 7, drift: 0, trend: 'growing' },
      { name: 'care on the last eight days', offsets: [7, 6, 5, 4, 3, 2, 1, 0], warmth: 7, drift: 0, trend: 'growing' },
      { name: 'care eight days ago alone', offsets: [8], warmth: 0, drift: 2, trend: 'waiting' },
      { name: 'care seven days ago', offsets: [7], warmth: 0, drift: 2, trend: 'waiting' },
      { name: 'care six days ago', offsets: [6], warmth: 1, drift: 1, trend: 'waiting' },
      { name: 'care exactly three days ago', offsets: [3], warmth: 1, drift: 1, trend: 'waiting' },
      { name: 'care two days ago', offsets: [2], warmth: 1, drift: 0, trend: 'steady' },
      { name: 'care yesterday', offsets: [1], warmth: 1, drift: 0, trend: 'growing' },
      { name: 'care today', offsets: [0], warmth: 1, drift: 0, trend: 'growing' },
    ])('$name', ({ offsets, warmth, drift, trend }) => {
      const state = roseState(daily(offsets), ROSE, now, 'UTC');
      expect(state.daysOfCare).toBe(offsets.length);
      expect({ warmth: state.warmth, drift: state.drift, trend: state.trend }).toEqual({ warmth, drift, trend });
      expect(state.lastDayOfCare).toBe(addDays(today, -Math.min(...offsets)));
      if (drift > 0) expect(state.mood).toBe('waiting');
    });

    it('counts the gap from the first event when no care has helped', () => {
      const clearDay = findDay(addDays(today, -5), (d) => !weedsToday(ROSE, d));
      const state = roseState([care(at(clearDay, 9), 'weed')], ROSE, at(addDays(clearDay, 5), 12), 'UTC');
      expect(state.lastDayOfCare).toBeNull();
      expect(state.drift).toBe(1);
    });
  });

  it('judges care of other roses and other records as nothing', () => {
    const today = findDay('2025-01-01', calm(ROSE));
    const now = at(today, 12);
    const opened: OpenedPetal = {
      kind: 'sentence-opened',
      ts: now - HOUR,
      localDay: today,
      from: ROSE,
      messageId: 'a-sentence',
      clientVersion: '0.1.3',
    };
    const log = [opened, care(now - HOUR, 'water', { to: STRANGER, amount: 1 })];
    expect(roseState(log, ROSE, now, 'UTC')).toEqual(roseState([], ROSE, now, 'UTC'));
  });

  it('fails with the platform’s error for a zone it does not know', () => {
    expect(() => roseState([], ROSE, at('2025-01-01', 12), 'Atlantis/Capital')).toThrow(RangeError);
  });

  it('never depends on the order of events with different ts', () => {
    let seed = 17;
    const next = () => {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      return seed / 4294967296;
    };
    const acts: CareAct[] = ['water', 'shade', 'weed', 'petals'];
    const start = at('2025-01-01');
    const used = new Set<number>();
    const log: CareEvent[] = [];
    while (log.length < 400) {
      const ts = start + Math.floor(next() * 60 * 24 * 60) * MINUTE;
      if (used.has(ts)) continue;
      used.add(ts);
      const to = [ROSE, ROSE, PAST, STRANGER][Math.floor(next() * 4)];
      log.push(care(ts, acts[Math.floor(next() * 4)], { to, amount: Math.round(next() * 100) / 100 }));
    }
    const now = start + 61 * DAY + 13 * HOUR;
    const expected = roseState(log, [ROSE, PAST], now, 'Europe/Prague');
    const helped = (entries: CareLog) =>
      judgeAll(entries, [ROSE, PAST], 'Europe/Prague').all.flatMap((j) =>
        j.judged.map((e) => `${careEventKey(e.event)}=${e.helped}`),
      );
    const expectedHelped = helped(log);
    expect(expectedHelped.some((entry) => entry.endsWith('=true'))).toBe(true);
    for (let round = 0; round < 10; round += 1) {
      const shuffled = [...log];
      for (let i = shuffled.length - 1; i > 0; i -= 1) {
        const j = Math.floor(next() * (i + 1));
        [shuffled[i], shuffled[j]] = [shuffled[j], shuffled[i]];
      }
      const given = [...shuffled];
      expect(roseState(shuffled, [ROSE, PAST], now, 'Europe/Prague')).toEqual(expected);
      expect(helped(shuffled)).toEqual(expectedHelped);
      // The log handed in is left in its own order.
      expect(shuffled.every((event, i) => event === given[i])).toBe(true);
    }
  });
});
