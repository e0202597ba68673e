import { describe, expect, it } from 'vitest';
import type { CareEvent } from './records';
import { addDays } from './calendar';
import {
  CARE,
  careEventKey,
  dailyChance,
  keyList,
  makeCareEvent,
  mergeCareEvents,
  petalCount,
  petalsToday,
  pour,
  stageFor,
  waterAt,
  weedCount,
  weedsToday,
  windWindow,
} from './care';

const HOUR = 3_600_000;
const DAY = 86_400_000;
const ROSE = 'r0seKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopq';
const OTHER = 'g1verKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnop';

/** A small deterministic generator for property checks. */
function generator(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

function daysFrom(start: string, count: number): string[] {
  return Array.from({ length: count }, (_, i) => addDays(start, i));
}

describe('CARE', () => {
  it('holds the care constants', () => {
    expect(CARE).toEqual({
      waterStart: 0.3,
      waterFallPerDay: 0.3,
      fullPour: 0.6,
      thirsty: 0.25,
      enough: 0.4,
      tooFull: 0.95,
      weedChance: 0.4,
      petalChance: 0.3,
      windChance: 0.25,
      windEarliest: 540,
      windLatest: 1080,
      windMinutes: 90,
      stageDays: [3, 10, 25],
      driftDays: [3, 7],
      blushMinutes: 20,
    });
    expect(Object.isFrozen(CARE)).toBe(true);
  });
});

describe('dailyChance', () => {
  it.each([
    { key: 'k', day: '2025-01-01', label: 'weeds', hash: 3298613631, chance: 0.768018334871158 },
    { key: 'k', day: '2025-01-01', label: 'petals', hash: 1584190030, chance: 0.36884798435494304 },
    { key: 'k', day: '2025-01-01', label: 'wind', hash: 1339528697, chance: 0.3118833287153393 },
    { key: 'k', day: '2025-01-05', label: 'wind', hash: 259874845, chance: 0.0605068274307996 },
    { key: 'k', day: '2025-01-05', label: 'wind-start', hash: 1722123052, chance: 0.4009630186483264 },
    { key: 'k', day: '2025-01-05', label: 'weeds', hash: 841253475, chance: 0.19586958806030452 },
    { key: 'k', day: '2025-01-05', label: 'weed-count', hash: 1469821436, chance: 0.34221947100013494 },
    // Code points, not UTF-16 units: the rose is one code point, not two.
    { key: '🌹', day: '2025-01-01', label: 'weeds', hash: 2916382813, chance: 0.6790232874918729 },
    { key: 'ke\u00e9', day: '2025-01-01', label: 'weeds', hash: 3387247957, chance: 0.7886551220435649 },
    // A lone surrogate is a code point of its own.
    { key: '\ud83c', day: '2025-01-01', label: 'weeds', hash: 3784811656, chance: 0.8812201339751482 },
  ])('hashes $key|$day|$label to $hash', ({ key, day, label, hash, chance }) => {
    const value = dailyChance(key, day, label);
    expect(value).toBe(chance);
    expect(value * 4294967296).toBe(hash);
  });

  it('gives the same chance for the same joined text', () => {
    // The joined text is what counts, wherever the bars fall.
    expect(dailyChance('a|b', 'c', 'd')).toBe(dailyChance('a', 'b|c', 'd'));
    expect(dailyChance('a', 'b', 'c')).not.toBe(dailyChance('a', 'c', 'b'));
  });

  it('spreads evenly over [0, 1) across many days', () => {
    const days = daysFrom('2000-01-01', 8000);
    const chances = days.map((day) => dailyChance(ROSE, day, 'weeds'));
    expect(chances.filter((c) => !(c >= 0 && c < 1))).toEqual([]);
    const below = (limit: number) => chances.filter((c) => c < limit).length / chances.length;
    expect(below(0.25)).toBeCloseTo(0.25, 1);
    expect(below(0.5)).toBeCloseTo(0.5, 1);
    expect(below(0.75)).toBeCloseTo(0.75, 1);
  });
});

describe('needs of a day', () => {
  it.each([
    { day: '2025-01-01', weeds: false, wind: null, weedCount: 0 },
    { day: '2025-01-05', weeds: true, wind: { start: 756, end: 846 }, weedCount: 3 },
  ])('key k on $day', ({ day, weeds, wind, weedCount: count }) => {
    expect(weedsToday('k', day)).toBe(weeds);
    expect(windWindow('k', day)).toEqual(wind);
    expect(weedCount('k', day)).toBe(count);
  });

  it('has no petals for key k on 2025-01-01', () => {
    expect(petalsToday('k', '2025-01-01')).toBe(false);
    expect(petalCount('k', '2025-01-01')).toBe(0);
  });

  it('keeps every day within the rules over years of days', () => {
    const tally = { weeds: 0, petals: 0, wind: 0 };
    const faults: string[] = [];
    const days = daysFrom('2020-01-01', 4000);
    for (const day of days) {
      const weeds = weedsToday(ROSE, day);
      const petals = petalsToday(ROSE, day);
      const wind = windWindow(ROSE, day);
      const weeded = weedCount(ROSE, day);
      const fallen = petalCount(ROSE, day);
      if (weeds !== dailyChance(ROSE, day, 'weeds') < 0.4) faults.push(`${day} weeds`);
      if (petals !== dailyChance(ROSE, day, 'petals') < 0.3) faults.push(`${day} petals`);
      if ((wind === null) !== dailyChance(ROSE, day, 'wind') >= 0.25) faults.push(`${day} wind`);
      if (weeds ? ![2, 3, 4].includes(weeded) : weeded !== 0) faults.push(`${day} ${weeded} weeds`);
      if (petals ? ![3, 4, 5].includes(fallen) : fallen !== 0) faults.push(`${day} ${fallen} petals`);
      if (
        wind !== null &&
        !(Number.isInteger(wind.start) && wind.start >= 540 && wind.start <= 1079 && wind.end === wind.start + 90)
      ) {
        faults.push(`${day} wind ${wind.start}-${wind.end}`);
      }
      tally.weeds += Number(weeds);
      tally.petals += Number(petals);
      tally.wind += Number(wind !== null);
    }
    expect(faults).toEqual([]);
    expect(tally.weeds / days.length).toBeCloseTo(0.4, 1);
    expect(tally.petals / days.length).toBeCloseTo(0.3, 1);
    expect(tally.wind / days.length).toBeCloseTo(0.25, 1);
  });

  it('depends on the key', () => {
    const days = daysFrom('2025-01-01', 200);
    const mine = days.map((day) => weedsToday(ROSE, day));
    const theirs = days.map((day) => weedsToday(OTHER, day));
    expect(mine).not.toEqual(theirs);
  });
});

describe('stageFor', () => {
  it.each([
    [0, 'bud'],
    [2, 'bud'],
    [3, 'opening'],
    [9, 'opening'],
    [10, 'half-bloom'],
    [24, 'half-bloom'],
    [25, 'full-bloom'],
    [1000, 'full-bloom'],
  ])('%i days of care give %s', (days, stage) => {
    expect(stageFor(days)).toBe(stage);
  });
});

describe('pour', () => {
  it.each([
    { before: 0.3, amount: 1, after: 0.9, leavesLift: true, tooFull: false, helps: true },
    { before: 0.39, amount: 1, after: 0.99, leavesLift: true, tooFull: true, helps: false },
    { before: 0.2, amount: 0.2, after: 0.32, leavesLift: false, tooFull: false, helps: false },
    { before: 0.45, amount: 0.5, after: 0.75, leavesLift: true, tooFull: false, helps: false },
    { before: 0.35, amount: 1, after: 0.95, leavesLift: true, tooFull: false, helps: true },
    { before: 0, amount: 0.5, after: 0.3, leavesLift: false, tooFull: false, helps: false },
    { before: 1.2, amount: 1, after: 1.8, leavesLift: true, tooFull: true, helps: false },
    // Amounts outside [0, 1] are clamped; a missing or unreadable one is 0.
    { before: 0.3, amount: 1.7, after: 0.9, leavesLift: true, tooFull: false, helps: true },
    { before: 0.3, amount: -0.5, after: 0.3, leavesLift: false, tooFull: false, helps: false },
    { before: 0.3, amount: undefined, after: 0.3, leavesLift: false, tooFull: false, helps: false },
    { before: 0.3, amount: Number.NaN, after: 0.3, leavesLift: false, tooFull: false, helps: false },
  ])('$amount on $before', ({ before, amount, after, ...flags }) => {
    const result = pour(before, amount);
    expect(result.after).toBeCloseTo(after, 12);
    expect({ ...result, after: 0 }).toEqual({ after: 0, ...flags });
  });

  it('never lowers the water', () => {
    const next = generator(7);
    const faults: string[] = [];
    for (let i = 0; i < 5000; i += 1) {
      const before = next() * 2;
      const amount = next() * 4 - 1.5;
      const { after, helps } = pour(before, amount);
      if (after < before || after > before + 0.6 + 1e-12 || (helps && before >= 0.4)) {
        faults.push(`${amount} on ${before} gives ${after}`);
      }
    }
    expect(faults).toEqual([]);
  });
});

describe('waterAt', () => {
  const now = Date.UTC(2025, 5, 1, 12);
  it.each([
    { level: 0.3, at: now - 24 * HOUR, water: 0 },
    { level: 0.3, at: now - 12 * HOUR, water: 0.15 },
    { level: 0.9, at: now - 24 * HOUR, water: 0.6 },
    { level: 0.9, at: now - 1 * HOUR, water: 0.8875 },
    { level: 0.9, at: now - 30 * DAY, water: 0 },
    { level: 0.3, at: null, water: 0.3 },
    { level: 0.3, at: undefined, water: 0.3 },
    // A clock that reads earlier than the level's time leaves it alone.
    { level: 0.5, at: now + HOUR, water: 0.5 },
    { level: 0.5, at: now, water: 0.5 },
  ])('$level at $at', ({ level, at, water }) => {
    expect(waterAt(level, at, now)).toBeCloseTo(water, 12);
  });

  it('never rises and never goes below 0', () => {
    const next = generator(11);
    const faults: string[] = [];
    for (let i = 0; i < 2000; i += 1) {
      const level = next() * 2;
      const at = now - (next() - 0.2) * 10 * DAY;
      const water = waterAt(level, at, now);
      if (water > level || water < 0) faults.push(`${level} at ${at} gives ${water}`);
    }
    expect(faults).toEqual([]);
  });
});

describe('makeCareEvent', () => {
  const now = Date.UTC(2025, 0, 5, 12, 40, 0, 123);

  it('writes the members in their record order', () => {
    const water = makeCareEvent(now, 'Europe/Prague', ROSE, ROSE, 'water', '0.1.3', 0.5);
    expect(JSON.stringify(water)).toBe(
      `{"kind":"care","ts":${now},"localDay":"2025-01-05","from":"${ROSE}","to":"${ROSE}",` +
        `"act":"water","trace":"petal:rose","messageId":null,"clientVersion":"0.1.3","amount":0.5}`,
    );
    const shade = makeCareEvent(now, 'Europe/Prague', OTHER, ROSE, 'shade', '0.1.3');
    expect(Object.keys(shade)).toEqual([
      'kind',
      'ts',
      'localDay',
      'from',
      'to',
      'act',
      'trace',
      'messageId',
      'clientVersion',
    ]);
    expect(shade.from).toBe(OTHER);
    expect(shade.to).toBe(ROSE);
  });

  it.each([
    { amount: 0.555, stored: 0.56 },
    { amount: 1.7, stored: 1 },
    { amount: undefined, stored: 0 },
    { amount: -0.2, stored: 0 },
    { amount: 0.125, stored: 0.13 },
    { amount: 0.01, stored: 0.01 },
    { amount: 0.004, stored: 0 },
    { amount: 1 / 3, stored: 0.33 },
    { amount: Number.NaN, stored: 0 },
  ])('stores a pour of $amount as $stored', ({ amount, stored }) => {
    const event = makeCareEvent(now, 'UTC', ROSE, ROSE, 'water', '0.1.3', amount);
    expect(event.amount).toBe(stored);
  });

  it.each(['shade', 'weed', 'petals'] as const)('gives a %s event no amount member', (act) => {
    const event = makeCareEvent(now, 'UTC', ROSE, ROSE, act, '0.1.3', 0.7);
    expect('amount' in event).toBe(false);
    expect(careEventKey(event).endsWith('|')).toBe(true);
  });

  it.each([
    { fraction: 0.5, ts: 1 },
    { fraction: 0.4999, ts: 0 },
    { fraction: -0.5, ts: 0 },
    { fraction: -0.5001, ts: -1 },
    { fraction: 2.5, ts: 3 },
  ])('rounds now + $fraction ms to the whole ms, halves up', ({ fraction, ts }) => {
    // A small base keeps the fraction exact in a double.
    const base = 1_000_000;
    const event = makeCareEvent(base + fraction, 'UTC', ROSE, ROSE, 'weed', '0.1.3');
    expect(event.ts - base).toBe(ts);
  });

  it('takes the day from the unrounded now', () => {
    const midnight = Date.UTC(2025, 0, 1);
    const event = makeCareEvent(midnight - 0.4, 'UTC', ROSE, ROSE, 'weed', '0.1.3');
    expect(event.ts).toBe(midnight);
    expect(event.localDay).toBe('2024-12-31');
  });

  it('takes the day in the zone given', () => {
    const late = Date.UTC(2025, 0, 5, 23, 30);
    expect(makeCareEvent(late, 'UTC', ROSE, ROSE, 'weed', '0.1.3').localDay).toBe('2025-01-05');
    expect(makeCareEvent(late, 'Europe/Prague', ROSE, ROSE, 'weed', '0.1.3').localDay).toBe('2025-01-06');
    expect(makeCareEvent(late, 'America/Chicago', ROSE, ROSE, 'weed', '0.1.3').localDay).toBe('2025-01-05');
  });

  it.each([
    { now: Number.NaN, zone: 'UTC', message: 'localDay: epochMs must be a finite number, got NaN' },
    { now: Number.NEGATIVE_INFINITY, zone: 'UTC', message: 'localDay: epochMs must be a finite number, got -Infinity' },
  ])('refuses a now of $now', ({ now: bad, zone, message }) => {
    expect(() => makeCareEvent(bad, zone, ROSE, ROSE, 'water', '0.1.3', 1)).toThrow(new RangeError(message));
  });

  it('refuses a zone the platform does not know', () => {
    expect(() => makeCareEvent(now, 'Moon/Tranquility', ROSE, ROSE, 'water', '0.1.3', 1)).toThrow(RangeError);
  });
});

describe('careEventKey', () => {
  const base = makeCareEvent(1_736_080_800_000, 'UTC', ROSE, OTHER, 'water', '0.1.3', 0.55);
  it.each([
    { event: base, key: `1736080800000|${ROSE}|${OTHER}|water|0.55` },
    { event: { ...base, amount: 1 }, key: `1736080800000|${ROSE}|${OTHER}|water|1` },
    { event: { ...base, amount: 0 }, key: `1736080800000|${ROSE}|${OTHER}|water|0` },
    { event: { ...base, ts: 0 }, key: `0|${ROSE}|${OTHER}|water|0.55` },
    { event: { ...base, ts: 9007199254740991 }, key: `9007199254740991|${ROSE}|${OTHER}|water|0.55` },
    {
      event: makeCareEvent(5, 'UTC', ROSE, ROSE, 'shade', '0.1.3'),
      key: `5|${ROSE}|${ROSE}|shade|`,
    },
  ])('is $key', ({ event, key }) => {
    expect(careEventKey(event as CareEvent)).toBe(key);
  });

  it('ignores the members that do not name the care', () => {
    const elsewhere = { ...base, localDay: '2025-01-06', clientVersion: '0.2.0', trace: 'petal:other' };
    expect(careEventKey(elsewhere)).toBe(careEventKey(base));
  });
});

describe('mergeCareEvents', () => {
  const at = (ts: number, act: CareEvent['act'] = 'weed', amount?: number) =>
    makeCareEvent(ts, 'UTC', ROSE, ROSE, act, '0.1.3', amount);
  const a = at(1000);
  const b = at(2000, 'water', 0.5);
  const c = at(2000, 'water', 0.25);
  const d = at(3000, 'shade');

  it.each([
    { name: 'keeps new events in arrival order', held: [], arriving: [d, a, b], kept: [d, a, b] },
    { name: 'drops an event already held', held: [a, b], arriving: [b], kept: [] },
    { name: 'keeps the first of a duplicate', held: [], arriving: [a, { ...a }, b], kept: [a, b] },
    { name: 'tells pours apart by amount', held: [b], arriving: [c, b], kept: [c] },
    { name: 'holds nothing arriving', held: [a], arriving: [], kept: [] },
    { name: 'mixes held and new', held: [b, d], arriving: [d, c, a, b], kept: [c, a] },
  ])('$name', ({ held, arriving, kept }) => {
    const heldCopy = [...held];
    const result = mergeCareEvents(held, arriving);
    expect(result).toEqual(kept);
    result.forEach((event, i) => expect(event).toBe(kept[i]));
    expect(held).toEqual(heldCopy);
  });

  it('is idempotent and keeps arrival order', () => {
    const next = generator(3);
    const pool = Array.from({ length: 60 }, (_, i) =>
      at(Math.floor(next() * 20) * 1000, (['water', 'shade', 'weed', 'petals'] as const)[i % 4], 0.5),
    );
    for (let round = 0; round < 50; round += 1) {
      const held = pool.filter(() => next() < 0.3);
      const arriving = pool.filter(() => next() < 0.6).reverse();
      const kept = mergeCareEvents(held, arriving);
      // Every kept event is new and unique, and they keep the order they arrived in.
      const keys = kept.map(careEventKey);
      expect(new Set(keys).size).toBe(keys.length);
      const heldKeys = new Set(held.map(careEventKey));
      expect(keys.filter((key) => heldKeys.has(key))).toEqual([]);
      const positions = kept.map((event) => arriving.indexOf(event));
      expect(positions).toEqual([...positions].sort((x, y) => x - y));
      // Merging the same arrivals again brings nothing new.
      expect(mergeCareEvents([...held, ...kept], arriving)).toEqual([]);
      // Nothing new is lost: every arriving key ends up held.
      const all = new Set([...held, ...kept].map(careEventKey));
      expect(arriving.filter((event) => !all.has(careEventKey(event)))).toEqual([]);
    }
  });
});

describe('keyList', () => {
  it('makes a one-element list of a single key', () => {
    expect(keyList(ROSE)).toEqual([ROSE]);
  });

  it('uses a list unchanged', () => {
    const keys = [ROSE, OTHER];
    expect(keyList(keys)).toBe(keys);
    const none: string[] = [];
    expect(keyList(none)).toBe(none);
  });
});
