// Care rules: the constants, the daily chances that decide a day's needs,
// growth stages, pouring and the fall of water, and making and merging care
// events. The rose's needs are never stored: anyone can compute them again
// from the rose's key and the day.

import { careEvent, type CareAct, type CareEvent } from './records';
import { localDay, type Instant, type LocalDay } from './calendar';
import { unseenByKey } from './merge';
import { MS_PER_DAY } from './time';

export const CARE = Object.freeze({
  /** Water of a rose before her first care event. */
  waterStart: 0.3,
  /** Water lost per 86,400,000 ms, linearly. */
  waterFallPerDay: 0.3,
  /** Water added by a pour of amount 1. */
  fullPour: 0.6,
  /** Below this she is thirsty. */
  thirsty: 0.25,
  /** At or above this she has enough water. */
  enough: 0.4,
  /** Above this she has too much. */
  tooFull: 0.95,
  weedChance: 0.4,
  petalChance: 0.3,
  windChance: 0.25,
  /** Earliest start of the day's wind, as a clock minute (09:00). */
  windEarliest: 540,
  /** The wind starts before this clock minute (18:00). */
  windLatest: 1080,
  windMinutes: 90,
  /** Days of care for "opening", "half-bloom" and "full-bloom". */
  stageDays: Object.freeze([3, 10, 25] as const),
  /** Days without care after which drift is 1 and 2. */
  driftDays: Object.freeze([3, 7] as const),
  blushMinutes: 20,
});

export type Stage = 'bud' | 'opening' | 'half-bloom' | 'full-bloom';

/** A half-open range of clock minutes [start, end). */
export type MinuteRange = { readonly start: number; readonly end: number };

export type Pour = {
  readonly after: number;
  readonly leavesLift: boolean;
  readonly tooFull: boolean;
  readonly helps: boolean;
};

const FNV_OFFSET = 0x811c9dc5;
const FNV_PRIME = 16777619;
const TWO_TO_32 = 4294967296;

/** Folds the Unicode code points of `text` into a running FNV-1a hash (int32 bits). */
function fnvFold(h: number, text: string): number {
  const length = text.length;
  for (let i = 0; i < length; i++) {
    let point = text.charCodeAt(i);
    // A surrogate pair is one code point; a lone surrogate counts as itself.
    if (point >= 0xd800 && point <= 0xdbff && i + 1 < length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        point = (point - 0xd800) * 0x400 + (next - 0xdc00) + 0x10000;
        i++;
      }
    }
    h = Math.imul(h ^ point, FNV_PRIME);
  }
  return h;
}

const BAR = '|'.charCodeAt(0);

/** The hash of key + "|", the share of every chance that the key alone decides. */
function keyPrefix(key: string): number {
  return Math.imul(fnvFold(FNV_OFFSET, key) ^ BAR, FNV_PRIME);
}

/** Finishes a chance from a key's prefix hash. */
function chanceAfter(prefix: number, day: string, label: string): number {
  // Hashing the pieces in turn equals hashing the joined text: "|" can never
  // complete a surrogate pair across a boundary.
  let h = fnvFold(prefix, day);
  h = Math.imul(h ^ BAR, FNV_PRIME);
  h = fnvFold(h, label);
  return (h >>> 0) / TWO_TO_32;
}

/**
 * The day's chance for a label: 32-bit FNV-1a over key + "|" + day + "|" +
 * label, divided by 2^32. A number in [0, 1), the same on every device.
 */
export function dailyChance(key: string, day: string, label: string): number {
  return chanceAfter(keyPrefix(key), day, label);
}

/**
 * The daily needs of one rose key. Judging asks for many days of the same
 * key, so the key's share of the hash is done once, when this is made.
 */
export class KeyChances {
  readonly key: string;
  private readonly prefix: number;

  constructor(key: string) {
    this.key = key;
    this.prefix = keyPrefix(key);
  }

  chance(day: string, label: string): number {
    return chanceAfter(this.prefix, day, label);
  }

  weeds(day: LocalDay): boolean {
    return this.chance(day, 'weeds') < CARE.weedChance;
  }

  petals(day: LocalDay): boolean {
    return this.chance(day, 'petals') < CARE.petalChance;
  }

  wind(day: LocalDay): MinuteRange | null {
    if (this.chance(day, 'wind') >= CARE.windChance) return null;
    const span = CARE.windLatest - CARE.windEarliest;
    const start = CARE.windEarliest + Math.floor(this.chance(day, 'wind-start') * span);
    return { start, end: start + CARE.windMinutes };
  }

  weedCount(day: LocalDay): number {
    return this.weeds(day) ? 2 + Math.floor(this.chance(day, 'weed-count') * 3) : 0;
  }

  petalCount(day: LocalDay): number {
    return this.petals(day) ? 3 + Math.floor(this.chance(day, 'petal-count') * 3) : 0;
  }
}

export function weedsToday(key: string, day: LocalDay): boolean {
  return new KeyChances(key).weeds(day);
}

/** By the chance alone: the callers apply the rule that a bud drops no petals. */
export function petalsToday(key: string, day: LocalDay): boolean {
  return new KeyChances(key).petals(day);
}

/** The day's wind as clock minutes [start, start + 90), or null on a calm day. */
export function windWindow(key: string, day: LocalDay): MinuteRange | null {
  return new KeyChances(key).wind(day);
}

/** How many weeds the garden shows: 2 to 4 on a weed day, else 0. */
export function weedCount(key: string, day: LocalDay): number {
  return new KeyChances(key).weedCount(day);
}

/** How many fallen petals the garden shows: 3 to 5 on a petal day, else 0. */
export function petalCount(key: string, day: LocalDay): number {
  return new KeyChances(key).petalCount(day);
}

export function stageFor(daysOfCare: number): Stage {
  const [opening, halfBloom, fullBloom] = CARE.stageDays;
  if (daysOfCare >= fullBloom) return 'full-bloom';
  if (daysOfCare >= halfBloom) return 'half-bloom';
  if (daysOfCare >= opening) return 'opening';
  return 'bud';
}

/** A missing or unreadable amount counts as 0; the rest is clamped to [0, 1]. */
function clampAmount(amount: number | null | undefined): number {
  if (typeof amount !== 'number' || Number.isNaN(amount)) return 0;
  return Math.min(Math.max(amount, 0), 1);
}

/** What pouring `amount` of a full pour on water `before` does. */
export function pour(before: number, amount?: number | null): Pour {
  const after = before + clampAmount(amount) * CARE.fullPour;
  const tooFull = after > CARE.tooFull;
  const leavesLift = after >= CARE.enough;
  // Watering a rose that already had enough never helps.
  const helps = before < CARE.enough && leavesLift && !tooFull;
  return { after, leavesLift, tooFull, helps };
}

/**
 * The water now of a level reached at instant `at`. Water does not fall
 * before the first care (no `at`), and a clock that reads earlier than `at`
 * leaves it as it was.
 */
export function waterAt(level: number, at: Instant | null | undefined, now: Instant): number {
  if (at === null || at === undefined) return level;
  return Math.max(0, level - (CARE.waterFallPerDay * Math.max(0, now - at)) / MS_PER_DAY);
}

/**
 * The care event for an act given now. `ts` is now to the whole millisecond
 * (halves up); the day comes from the unrounded now, so an act in the last
 * half millisecond of a day stays on that day.
 */
export function makeCareEvent(
  now: Instant,
  timeZone: string,
  from: string,
  to: string,
  act: CareAct,
  clientVersion: string,
  amount?: number | null,
): CareEvent {
  // localDay refuses a now that is not finite before anything is made.
  const day = localDay(now, timeZone);
  return careEvent({
    ts: Math.round(now),
    localDay: day,
    from,
    to,
    act,
    trace: 'petal:rose',
    messageId: null,
    clientVersion,
    amount: act === 'water' ? Math.round(clampAmount(amount) * 100) / 100 : undefined,
  });
}

/** A text naming the care: two events with the same key are the same care. */
export function careEventKey(event: CareEvent): string {
  const amount = event.amount === undefined || event.amount === null ? '' : String(event.amount);
  return `${String(event.ts)}|${event.from}|${event.to}|${event.act}|${amount}`;
}

/** The arriving events not yet held (nor seen earlier in `arriving`), in arrival order. */
export function mergeCareEvents(held: readonly CareEvent[], arriving: readonly CareEvent[]): CareEvent[] {
  return unseenByKey(held, arriving, careEventKey);
}

/** The rose's keys as a list: the current key first, then past keys. */
export function keyList(keys: string | readonly string[]): readonly string[] {
  return typeof keys === 'string' ? [keys] : keys;
}
