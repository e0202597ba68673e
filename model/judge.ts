// Judging the care log into the rose state. The rose keeps no state of her
// own: every call replays the whole log in time order and decides, event by
// event, whether the care helped, by the care rules and the daily chances of
// the key it was given to.

import type { CareEvent, OpenedPetal } from './records';
import { addDays, daysBetween, localDay, localMinutes, type Instant, type LocalDay } from './calendar';
import { CARE, KeyChances, keyList, pour, stageFor, waterAt, type Stage } from './care';
import { MS_PER_MINUTE } from './time';

/** The care log as the store gives it; only records of kind "care" are judged. */
export type CareLog = readonly (CareEvent | OpenedPetal)[];

export type JudgedEvent = { readonly event: CareEvent; readonly helped: boolean };

/** The log judged for one rose key. */
export type Judgement = {
  /** Every care event given to the key, in judging order. */
  readonly judged: readonly JudgedEvent[];
  /** Days on which at least one of the events helped. */
  readonly days: Set<LocalDay>;
  /** The level after the last event and that event's `ts` (null without events). */
  readonly water: { readonly level: number; readonly at: Instant | null };
  /** Needs already met, as day + "|weeds", "|petals" or "|wind". */
  readonly met: Set<string>;
  readonly firstDay: LocalDay | null;
};

export type AllJudgements = {
  readonly current: Judgement;
  /** The current key's judgement first, then the past keys' in the order given. */
  readonly all: readonly Judgement[];
  /** Days of care over all keys. */
  readonly days: Set<LocalDay>;
};

export type Drift = 0 | 1 | 2;
export type Mood = 'blushing' | 'too-full' | 'windblown' | 'waiting' | 'thirsty' | 'content';
export type Trend = 'growing' | 'steady' | 'waiting';
export type Needs = {
  readonly water: boolean;
  readonly weeds: boolean;
  readonly petals: boolean;
  readonly wind: boolean;
};

export type RoseState = {
  readonly stage: Stage;
  readonly drift: Drift;
  readonly mood: Mood;
  readonly water: number;
  readonly needs: Needs;
  readonly daysOfCare: number;
  readonly warmth: number;
  readonly trend: Trend;
  readonly lastDayOfCare: LocalDay | null;
};

const BLUSH_MS = CARE.blushMinutes * MS_PER_MINUTE;
const NO_DAYS: ReadonlySet<LocalDay> = new Set();

/**
 * Whether the days of care earned so far (this key's `days`, plus the other
 * keys' days up to `day`) leave the rose past the bud. `others` is sorted.
 * Only a handful of days are ever looked at: the count stops at the first
 * stage threshold.
 */
function pastBud(days: ReadonlySet<LocalDay>, others: readonly LocalDay[], day: LocalDay): boolean {
  const needed = CARE.stageDays[0];
  let count = days.size;
  for (let i = 0; i < others.length && count < needed; i++) {
    const other = others[i];
    if (other > day) break;
    if (!days.has(other)) count++;
  }
  return stageFor(count) !== 'bud';
}

/** A judgement with the times of the events that helped, in judging order. */
type Replay = { readonly judgement: Judgement; readonly helpedAt: readonly Instant[] };

/**
 * The care events of the log given to each of `keys`, each list in log
 * order. One pass over the log serves every key.
 */
function careFor(log: CareLog, keys: readonly string[]): Map<string, CareEvent[]> {
  const byKey = new Map<string, CareEvent[]>();
  for (const key of keys) byKey.set(key, []);
  for (const record of log) {
    if (record.kind !== 'care') continue;
    const events = byKey.get(record.to);
    if (events !== undefined) events.push(record);
  }
  return byKey;
}

/**
 * Replays the care events given to `key` in `ts` order (ties keep log
 * order). The rose state needs only the times of the help, so it leaves
 * `judged` empty rather than make an entry for every event of a long log.
 */
function replay(
  events: CareEvent[],
  key: string,
  timeZone: string,
  otherDays: ReadonlySet<LocalDay>,
  listJudged: boolean,
): Replay {
  let inOrder = true;
  for (let i = 1; i < events.length && inOrder; i++) inOrder = events[i - 1].ts <= events[i].ts;
  // Array sort is stable, so events with the same ts keep their log order.
  if (!inOrder) events.sort((a, b) => a.ts - b.ts);

  const days = new Set<LocalDay>();
  // Needs met, by kind, keyed by the event's own day text: a text caches its
  // hash, so this costs no new text per event. `met` is made from them after.
  const weeded = new Set<LocalDay>();
  const gathered = new Set<LocalDay>();
  const shaded = new Set<LocalDay>();
  const metInOrder: string[] = [];
  const judged: JudgedEvent[] = [];
  const helpedAt: Instant[] = [];
  let level: number = CARE.waterStart;
  let at: Instant | null = null;
  let others: LocalDay[] | null = null;
  const chances = new KeyChances(key);

  for (const event of events) {
    const day = event.localDay;
    // The water falls up to every event, whatever its act.
    level = waterAt(level, at, event.ts);
    at = event.ts;
    let helped = false;
    switch (event.act) {
      case 'water': {
        const poured = pour(level, event.amount ?? 0);
        helped = poured.helps;
        level = poured.after;
        break;
      }
      case 'weed':
        if (!weeded.has(day) && chances.weeds(day)) {
          helped = true;
          weeded.add(day);
          metInOrder.push(`${day}|weeds`);
        }
        break;
      case 'petals':
        if (!gathered.has(day) && chances.petals(day)) {
          others ??= [...otherDays].sort();
          if (pastBud(days, others, day)) {
            helped = true;
            gathered.add(day);
            metInOrder.push(`${day}|petals`);
          }
        }
        break;
      case 'shade':
        if (!shaded.has(day)) {
          const wind = chances.wind(day);
          if (wind !== null) {
            // The minute is read in the garden's zone now, not the zone the event was made in.
            const minute = localMinutes(event.ts, timeZone);
            if (wind.start <= minute && minute < wind.end) {
              helped = true;
              shaded.add(day);
              metInOrder.push(`${day}|wind`);
            }
          }
        }
        break;
      default:
        // An act the rules do not know never helps.
        break;
    }
    if (helped) {
      days.add(day);
      helpedAt.push(event.ts);
    }
    if (listJudged) judged.push({ event, helped });
  }

  const judgement: Judgement = {
    judged,
    days,
    water: { level, at },
    met: new Set(metInOrder),
    firstDay: events.length > 0 ? events[0].localDay : null,
  };
  return { judgement, helpedAt };
}

/** Judges the care events given to `key`, replayed in `ts` order (ties keep log order). */
export function judgeKey(
  log: CareLog,
  key: string,
  timeZone: string,
  otherDays: ReadonlySet<LocalDay> = NO_DAYS,
): Judgement {
  const events = careFor(log, [key]).get(key) ?? [];
  return replay(events, key, timeZone, otherDays, true).judgement;
}

type Replays = AllJudgements & { readonly helpedAt: readonly Instant[] };

function replayAll(log: CareLog, keys: string | readonly string[], timeZone: string, listJudged: boolean): Replays {
  const list = keyList(keys);
  const currentKey = list.length > 0 ? list[0] : '';
  const byKey = careFor(log, list.length > 0 ? list : [currentKey]);
  // A key named twice shares its list; sorting it again changes nothing.
  const eventsOf = (key: string) => byKey.get(key) ?? [];
  const past: Judgement[] = [];
  const pastDays = new Set<LocalDay>();
  const helpedAt: Instant[] = [];
  for (let i = 1; i < list.length; i++) {
    const { judgement, helpedAt: times } = replay(eventsOf(list[i]), list[i], timeZone, NO_DAYS, listJudged);
    past.push(judgement);
    for (const day of judgement.days) pastDays.add(day);
    for (const time of times) helpedAt.push(time);
  }
  // Days earned under past keys count toward the current rose's growth.
  const { judgement: current, helpedAt: times } = replay(
    eventsOf(currentKey),
    currentKey,
    timeZone,
    pastDays,
    listJudged,
  );
  for (const time of times) helpedAt.push(time);
  const days = new Set(pastDays);
  for (const day of current.days) days.add(day);
  return { current, all: [current, ...past], days, helpedAt };
}

/** Judges the current key (the first, or "" when there is none) and every past key. */
export function judgeAll(log: CareLog, keys: string | readonly string[], timeZone: string): AllJudgements {
  const { current, all, days } = replayAll(log, keys, timeZone, true);
  return { current, all, days };
}

/** The rose as she is at `now` in the garden's time zone. */
export function roseState(
  log: CareLog,
  keys: string | readonly string[],
  now: Instant,
  timeZone: string,
): RoseState {
  const list = keyList(keys);
  const currentKey = list.length > 0 ? list[0] : '';
  const { current, all, days, helpedAt } = replayAll(log, list, timeZone, false);
  const today = localDay(now, timeZone);

  // Only the current key's water and met needs count.
  const water = waterAt(current.water.level, current.water.at, now);
  const stage = stageFor(days.size);

  let first: LocalDay | null = null;
  for (const judgement of all) {
    const day = judgement.firstDay;
    if (day !== null && (first === null || day < first)) first = day;
  }

  const chances = new KeyChances(currentKey);
  const wind = chances.wind(today);
  const minute = localMinutes(now, timeZone);
  const needs: Needs = {
    water: water < CARE.enough,
    weeds: chances.weeds(today) && !current.met.has(`${today}|weeds`),
    petals: stage !== 'bud' && chances.petals(today) && !current.met.has(`${today}|petals`),
    wind:
      wind !== null && wind.start <= minute && minute < wind.end && !current.met.has(`${today}|wind`),
  };

  // Days of care dated after today count for growth, not for recency.
  const weekStart = addDays(today, -6);
  let lastDayOfCare: LocalDay | null = null;
  let warmth = 0;
  for (const day of days) {
    if (day > today) continue;
    if (lastDayOfCare === null || day > lastDayOfCare) lastDayOfCare = day;
    if (day >= weekStart) warmth++;
  }

  const gap = daysBetween(lastDayOfCare ?? first ?? today, today);
  const [driftOne, driftTwo] = CARE.driftDays;
  const drift: Drift = gap >= driftTwo ? 2 : gap >= driftOne ? 1 : 0;

  let trend: Trend;
  if (drift > 0) trend = 'waiting';
  else if (lastDayOfCare !== null && daysBetween(lastDayOfCare, today) <= 1) trend = 'growing';
  else trend = 'steady';

  // The latest care that helped, not counting care the clock has not reached.
  let recent: Instant | null = null;
  for (const ts of helpedAt) {
    if (ts <= now && (recent === null || ts > recent)) recent = ts;
  }

  let mood: Mood;
  if (recent !== null && now - recent < BLUSH_MS) mood = 'blushing';
  else if (water > CARE.tooFull) mood = 'too-full';
  else if (needs.wind) mood = 'windblown';
  else if (drift > 0) mood = 'waiting';
  else if (water < CARE.thirsty) mood = 'thirsty';
  else mood = 'content';

  return {
    stage,
    drift,
    mood,
    water,
    needs,
    daysOfCare: days.size,
    warmth,
    trend,
    lastDayOfCare,
  };
}
