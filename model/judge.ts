// Judging the care log into the rose state. The rose keeps no state of her
// own: every call replays the whole log in time order and decides, event by
// event, whether the care helped, by the care rules and the daily chances of
// the key it was given to.

import { dailyNeeds, needOf, type DailyNeed, type Need } from './acts';
import type { CareEvent, OpenedPetal } from './records';
import { addDays, daysBetween, localDay, localMinutes, type Instant, type LocalDay } from './calendar';
import { CARE, KeyChances, keyList, pour, stageFor, waterAt, type MinuteRange, type Stage } from './care';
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
export type Needs = { readonly [N in Need]: boolean };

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

/** The days on which each daily need has been met. */
type MetNeeds = { readonly [N in DailyNeed]: Set<LocalDay> };

const BLUSH_MS = CARE.blushMinutes * MS_PER_MINUTE;
const NO_DAYS: ReadonlySet<LocalDay> = new Set();

// ---------------------------------------------------------------------------
// The rules, one small function each

/** Whether the day's wind blows at clock `minute`. */
export function inWind(wind: MinuteRange | null, minute: number): boolean {
  return wind !== null && wind.start <= minute && minute < wind.end;
}

/** What the rose needs on `day` at clock `minute`, given her water, stage and the needs met. */
function needsOn(
  chances: KeyChances,
  day: LocalDay,
  minute: number,
  water: number,
  stage: Stage,
  met: MetNeeds,
): Needs {
  return {
    water: water < CARE.enough,
    weeds: chances.weeds(day) && !met.weeds.has(day),
    petals: stage !== 'bud' && chances.petals(day) && !met.petals.has(day),
    wind: inWind(chances.wind(day), minute) && !met.wind.has(day),
  };
}

/** How far she has drifted after `gap` days without care. */
function driftAfter(gap: number): Drift {
  const [driftOne, driftTwo] = CARE.driftDays;
  return gap >= driftTwo ? 2 : gap >= driftOne ? 1 : 0;
}

function trendOf(drift: Drift, lastDayOfCare: LocalDay | null, today: LocalDay): Trend {
  if (drift > 0) return 'waiting';
  // Care today or yesterday.
  if (lastDayOfCare !== null && daysBetween(lastDayOfCare, today) <= 1) return 'growing';
  return 'steady';
}

function moodOf(blushing: boolean, water: number, needs: Needs, drift: Drift): Mood {
  if (blushing) return 'blushing';
  if (water > CARE.tooFull) return 'too-full';
  if (needs.wind) return 'windblown';
  if (drift > 0) return 'waiting';
  if (water < CARE.thirsty) return 'thirsty';
  return 'content';
}

/** The days of care among today and the six days before it. */
function warmthOn(days: ReadonlySet<LocalDay>, today: LocalDay): number {
  const weekStart = addDays(today, -6);
  let warmth = 0;
  for (const day of days) if (weekStart <= day && day <= today) warmth++;
  return warmth;
}

/** The latest day of care not after today: days dated later count for growth, not for recency. */
function lastDayOfCareBy(days: ReadonlySet<LocalDay>, today: LocalDay): LocalDay | null {
  let last: LocalDay | null = null;
  for (const day of days) if (day <= today && (last === null || day > last)) last = day;
  return last;
}

/**
 * Whether a helping act less than the blush's minutes ago (the clock not yet
 * at it does not count) makes her blush. `helpedAt` is in time order, so the
 * latest help up to now is the last one not after it.
 */
function blushingAt(helpedAt: readonly Instant[], now: Instant): boolean {
  let i = helpedAt.length - 1;
  while (i >= 0 && helpedAt[i] > now) i--;
  return i >= 0 && now - helpedAt[i] < BLUSH_MS;
}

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

// ---------------------------------------------------------------------------
// Replaying the log

/** One key's log replayed: the judgement's facts, the met needs by kind, and when help came. */
export type KeyReplay = {
  readonly judged: readonly JudgedEvent[];
  readonly days: Set<LocalDay>;
  readonly water: { readonly level: number; readonly at: Instant | null };
  readonly met: MetNeeds;
  readonly firstDay: LocalDay | null;
  /** The times of the events that helped, in judging order, which is time order. */
  readonly helpedAt: readonly Instant[];
};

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

/** Sorts by `ts` in place unless already in order; the sort is stable, so equal times keep log order. */
function inTimeOrder(events: CareEvent[]): CareEvent[] {
  for (let i = 1; i < events.length; i++) {
    if (events[i - 1].ts > events[i].ts) return events.sort((a, b) => a.ts - b.ts);
  }
  return events;
}

/**
 * A key's chances asked one day at a time. The log is replayed in time
 * order, so the acts of a day come together and share one reckoning of that
 * day's needs instead of hashing it again for each act.
 */
class DayChances {
  // No day is the empty text, so the check below always compares two texts.
  private day: LocalDay = '';
  private weedy: boolean | undefined;
  private petalled: boolean | undefined;
  private windy: MinuteRange | null | undefined;

  constructor(private readonly chances: KeyChances) {}

  weeds(day: LocalDay): boolean {
    this.turnTo(day);
    return (this.weedy ??= this.chances.weeds(day));
  }

  petals(day: LocalDay): boolean {
    this.turnTo(day);
    return (this.petalled ??= this.chances.petals(day));
  }

  wind(day: LocalDay): MinuteRange | null {
    this.turnTo(day);
    if (this.windy === undefined) this.windy = this.chances.wind(day);
    return this.windy;
  }

  private turnTo(day: LocalDay): void {
    if (day === this.day) return;
    this.day = day;
    this.weedy = undefined;
    this.petalled = undefined;
    this.windy = undefined;
  }
}

/**
 * The daily need an act other than watering meets on its day, or null when
 * it helps nothing. Each need is met at most once a day, so the met days are
 * asked first: they cost less than the chances.
 */
function needMetBy(
  event: CareEvent,
  chances: DayChances,
  timeZone: string,
  met: MetNeeds,
  stillBud: (day: LocalDay) => boolean,
): DailyNeed | null {
  const day = event.localDay;
  const need = needOf(event.act);
  // An act the rules do not know never helps; watering goes by its amount.
  if (need === null || need === 'water' || met[need].has(day)) return null;
  switch (need) {
    case 'weeds':
      return chances.weeds(day) ? need : null;
    case 'petals':
      return chances.petals(day) && !stillBud(day) ? need : null;
    case 'wind': {
      const wind = chances.wind(day);
      // The minute is read in the garden's zone now, not the zone the event was made in.
      return wind !== null && inWind(wind, localMinutes(event.ts, timeZone)) ? need : null;
    }
  }
}

/**
 * One key's replay in progress: the water, the days of care, the met needs
 * and when help came, moved on by each event in `ts` order.
 */
class Replayer {
  readonly days = new Set<LocalDay>();
  readonly met: MetNeeds = { weeds: new Set(), petals: new Set(), wind: new Set() };
  readonly judged: JudgedEvent[] = [];
  readonly helpedAt: Instant[] = [];
  level: number = CARE.waterStart;
  at: Instant | null = null;
  private readonly chances: DayChances;
  private others: LocalDay[] | null = null;
  private readonly stillBud = (day: LocalDay) =>
    !pastBud(this.days, (this.others ??= [...this.otherDays].sort()), day);

  constructor(
    key: string,
    private readonly timeZone: string,
    private readonly otherDays: ReadonlySet<LocalDay>,
    private readonly listJudged: boolean,
    from?: KeyReplay,
  ) {
    this.chances = new DayChances(new KeyChances(key));
    if (from === undefined) return;
    // Carries on where an earlier replay of the same key stopped.
    for (const day of from.days) this.days.add(day);
    for (const need of dailyNeeds) for (const day of from.met[need]) this.met[need].add(day);
    for (const judged of from.judged) this.judged.push(judged);
    for (const at of from.helpedAt) this.helpedAt.push(at);
    this.level = from.water.level;
    this.at = from.water.at;
  }

  /** Judges `events[from]` up to, not including, `events[to]`. */
  take(events: readonly CareEvent[], from: number, to: number): void {
    for (let i = from; i < to; i++) {
      const event = events[i];
      // The water falls up to every event, whatever its act.
      this.level = waterAt(this.level, this.at, event.ts);
      this.at = event.ts;
      let helped: boolean;
      if (event.act === 'water') {
        const poured = pour(this.level, event.amount ?? 0);
        helped = poured.helps;
        this.level = poured.after;
      } else {
        const need = needMetBy(event, this.chances, this.timeZone, this.met, this.stillBud);
        helped = need !== null;
        if (need !== null) this.met[need].add(event.localDay);
      }
      if (helped) {
        this.days.add(event.localDay);
        this.helpedAt.push(event.ts);
      }
      if (this.listJudged) this.judged.push({ event, helped });
    }
  }
}

// Events are judged a block at a time: a long log then never keeps one call
// running for thousands of rounds, which would make the engine compile the
// call anew while it runs, and the block's code is made fast between blocks.
const REPLAY_BLOCK = 256;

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
  from?: KeyReplay,
): KeyReplay {
  const replayer = new Replayer(key, timeZone, otherDays, listJudged, from);
  const ordered = inTimeOrder(events);
  for (let start = 0; start < ordered.length; start += REPLAY_BLOCK) {
    replayer.take(ordered, start, Math.min(ordered.length, start + REPLAY_BLOCK));
  }
  const { judged, days, level, at, met, helpedAt } = replayer;
  const firstDay = from?.firstDay ?? (events.length > 0 ? events[0].localDay : null);
  return { judged, days, water: { level, at }, met, firstDay, helpedAt };
}

/**
 * The care log replayed for a key list in a time zone: where judging stands
 * once every event of the log has been taken, whatever the clock reads. The
 * rose at any instant follows from it (`roseAt`), and more events can be
 * taken from where it stands (`replayMore`).
 */
export type LogReplay = {
  /** The key list as given: the current key first, then the past keys. */
  readonly keys: readonly string[];
  readonly timeZone: string;
  readonly current: KeyReplay;
  /** The current key's replay first, then the past keys' in the order given. */
  readonly all: readonly KeyReplay[];
  readonly days: Set<LocalDay>;
};

/** The union of the past keys' days of care, which count toward the current key's growth. */
function daysOf(replays: readonly KeyReplay[]): Set<LocalDay> {
  const days = new Set<LocalDay>();
  for (const replayed of replays) for (const day of replayed.days) days.add(day);
  return days;
}

function joined(keys: readonly string[], timeZone: string, current: KeyReplay, past: readonly KeyReplay[]): LogReplay {
  const days = daysOf(past);
  for (const day of current.days) days.add(day);
  return { keys, timeZone, current, all: [current, ...past], days };
}

/** Past keys first, each on its own; then the current key, to which their days count toward growth. */
function replayAll(log: CareLog, keys: string | readonly string[], timeZone: string, listJudged: boolean): LogReplay {
  const list = keyList(keys);
  const currentKey = currentKeyOf(list);
  const byKey = careFor(log, list.length > 0 ? list : [currentKey]);
  // A key named twice shares its list; sorting it again changes nothing.
  const replayOf = (key: string, otherDays: ReadonlySet<LocalDay>) =>
    replay(byKey.get(key) ?? [], key, timeZone, otherDays, listJudged);
  const past = list.slice(1).map((key) => replayOf(key, NO_DAYS));
  const current = replayOf(currentKey, daysOf(past));
  return joined([...list], timeZone, current, past);
}

/** The log replayed for the rose state: the times of help, without a list of every judged event. */
export function replayLog(log: CareLog, keys: string | readonly string[], timeZone: string): LogReplay {
  return replayAll(log, keys, timeZone, false);
}

function sameTexts(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((text, i) => text === b[i]);
}

/**
 * The replay of a log that is `replayed`'s log followed by `more`, taken on
 * from where `replayed` stands; null when that cannot give what replaying
 * the whole log would: another key list or zone, an event given to a past
 * key (its days would count back into the current key's earlier acts), or
 * an event dated before one already taken (it would have been judged
 * earlier). Events of equal time are judged in log order, so later ones in
 * the log come after those already taken.
 */
export function replayMore(
  replayed: LogReplay,
  more: CareLog,
  keys: string | readonly string[],
  timeZone: string,
): LogReplay | null {
  const list = keyList(keys);
  if (list.length === 0 || timeZone !== replayed.timeZone || !sameTexts(list, replayed.keys)) return null;
  const currentKey = list[0];
  const past = new Set(list.slice(1));
  const since = replayed.current.water.at;
  const events: CareEvent[] = [];
  for (const record of more) {
    if (record.kind !== 'care') continue;
    if (past.has(record.to)) return null;
    if (record.to !== currentKey) continue;
    if (since !== null && record.ts < since) return null;
    events.push(record);
  }
  if (events.length === 0) return replayed;
  const pastReplays = replayed.all.slice(1);
  const current = replay(events, currentKey, timeZone, daysOf(pastReplays), false, replayed.current);
  return joined(replayed.keys, timeZone, current, pastReplays);
}

function currentKeyOf(list: readonly string[]): string {
  return list.length > 0 ? list[0] : '';
}

/** The judgement of a replay, its met needs written as day + "|" + need. */
function judgementOf(replayed: KeyReplay): Judgement {
  const met = new Set<string>();
  for (const need of dailyNeeds) {
    for (const day of replayed.met[need]) met.add(`${day}|${need}`);
  }
  const { judged, days, water, firstDay } = replayed;
  return { judged, days, water, met, firstDay };
}

// ---------------------------------------------------------------------------
// Judging

/** Judges the care events given to `key`, replayed in `ts` order (ties keep log order). */
export function judgeKey(
  log: CareLog,
  key: string,
  timeZone: string,
  otherDays: ReadonlySet<LocalDay> = NO_DAYS,
): Judgement {
  const events = careFor(log, [key]).get(key) ?? [];
  return judgementOf(replay(events, key, timeZone, otherDays, true));
}

/** Judges the current key (the first, or "" when there is none) and every past key. */
export function judgeAll(log: CareLog, keys: string | readonly string[], timeZone: string): AllJudgements {
  const { current, all, days } = replayAll(log, keys, timeZone, true);
  const judgements = all.map(judgementOf);
  return { current: judgements[0], all: judgements, days };
}

/** The rose as she is at `now` in the garden's time zone. */
export function roseState(
  log: CareLog,
  keys: string | readonly string[],
  now: Instant,
  timeZone: string,
): RoseState {
  return roseAt(replayLog(log, keys, timeZone), now);
}

/** The rose as she is at `now`, from her log replayed (in the replay's zone, for its keys). */
export function roseAt(replayed: LogReplay, now: Instant): RoseState {
  const { current, all, days, keys, timeZone } = replayed;
  const today = localDay(now, timeZone);
  // Only the current key's water and met needs count.
  const water = waterAt(current.water.level, current.water.at, now);
  const stage = stageFor(days.size);
  const chances = new KeyChances(currentKeyOf(keys));
  const needs = needsOn(chances, today, localMinutes(now, timeZone), water, stage, current.met);
  const lastDayOfCare = lastDayOfCareBy(days, today);
  const drift = driftAfter(daysBetween(lastDayOfCare ?? firstDayOf(all) ?? today, today));
  const blushing = all.some((replayed) => blushingAt(replayed.helpedAt, now));
  return {
    stage,
    drift,
    mood: moodOf(blushing, water, needs, drift),
    water,
    needs,
    daysOfCare: days.size,
    warmth: warmthOn(days, today),
    trend: trendOf(drift, lastDayOfCare, today),
    lastDayOfCare,
  };
}

/** The earliest first day among the keys' replays. */
function firstDayOf(all: readonly KeyReplay[]): LocalDay | null {
  let first: LocalDay | null = null;
  for (const { firstDay } of all) if (firstDay !== null && (first === null || firstDay < first)) first = firstDay;
  return first;
}

// ---------------------------------------------------------------------------
// A replay as plain facts, to be kept and taken up again

/**
 * What a replay depends on besides the log, its keys and its zone: the
 * rules. Bump the number whenever judging changes what it decides; the care
 * constants are part of it as they stand.
 */
export const replayRules = `judge 1 ${JSON.stringify(CARE)}`;

/** One key's replay as plain lists and numbers; the met needs by kind. */
export type KeyFacts = {
  readonly days: readonly LocalDay[];
  readonly weeds: readonly LocalDay[];
  readonly petals: readonly LocalDay[];
  readonly wind: readonly LocalDay[];
  readonly level: number;
  readonly at: Instant | null;
  readonly firstDay: LocalDay | null;
  readonly helpedAt: readonly Instant[];
};

/** A replay as plain facts: the rules it followed, its keys and zone, and each key's facts in the keys' order. */
export type ReplayFacts = {
  readonly rules: string;
  readonly keys: readonly string[];
  readonly timeZone: string;
  readonly replays: readonly KeyFacts[];
};

export function replayFacts(replayed: LogReplay): ReplayFacts {
  const factsOf = ({ days, met, water, firstDay, helpedAt }: KeyReplay): KeyFacts => ({
    days: [...days],
    weeds: [...met.weeds],
    petals: [...met.petals],
    wind: [...met.wind],
    level: water.level,
    at: water.at,
    firstDay,
    helpedAt: [...helpedAt],
  });
  return { rules: replayRules, keys: [...replayed.keys], timeZone: replayed.timeZone, replays: replayed.all.map(factsOf) };
}

/** The replay the facts describe; null when they followed other rules or do not match their keys. */
export function replayOfFacts(facts: ReplayFacts): LogReplay | null {
  if (facts.rules !== replayRules || facts.keys.length === 0 || facts.replays.length !== facts.keys.length) return null;
  const [current, ...past] = facts.replays.map(
    (key): KeyReplay => ({
      judged: [],
      days: new Set(key.days),
      met: { weeds: new Set(key.weeds), petals: new Set(key.petals), wind: new Set(key.wind) },
      water: { level: key.level, at: key.at },
      firstDay: key.firstDay,
      helpedAt: [...key.helpedAt],
    }),
  );
  return joined([...facts.keys], facts.timeZone, current, past);
}
