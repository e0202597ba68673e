// The checks that go with the game's record shapes, and the fixed names the
// keeping modules share. A check gives a normalised copy or no value, never an error.

import {
  careEvent,
  lookProperties,
  lookValues,
  openedPetal,
  type CareEvent,
  type GardenerLook,
  type Instant,
  type Key,
  type KeyList,
  type LocalDay,
  type OpenedPetal,
  type SunsetPlace,
  type Town,
} from '../model/records';
import { isCareAct } from '../model/acts';
import type { KeyFacts, ReplayFacts } from '../model/judge';
import { isLocalDay } from '../model/calendar';
import { LAST_INSTANT } from '../model/time';

/** The device's key pair as the store keeps it; the private half is a non-extractable key object. */
export type Identity = {
  readonly publicKey: Key;
  readonly privateKey: CryptoKey;
};

// ---------------------------------------------------------------------------
// Fixed names

export const productName = 'Ambrin Tesk';
export const storeName = 'ambrin';
export const sunsetPlaceKey = 'sunsetPlace';
export const gardenerKey = 'gardener';
export const pastKeysKey = 'pastKeys';
export const selfRowId = 'self';
/** The profile row of the log's summary: a cache of its judging, never the log itself. */
export const logSummaryKey = 'logSummary';
export const roseFormat = 'ambrin-rose';

// ---------------------------------------------------------------------------
// Patterns (each anchored: the whole text must match)

const keyPattern = /^[A-Za-z0-9_-]{32,128}$/;
const tracePattern = /^petal:[a-z]+(-[a-z]+)*$/;
const messageIdPattern = /^[a-z0-9]+(-[a-z0-9]+)*$/;
const versionPattern = /^\d+\.\d+\.\d+$/;

/**
 * The longest texts a record may hold. A message id, a trace and a version
 * are a few words or numbers; the caps keep a hostile file from storing
 * megabytes in one of them for good.
 */
export const textLimits = { messageId: 64, trace: 64, clientVersion: 32 } as const;

/** A record's member names, in order and as a set for telling unknown names fast. */
type MemberNames<N extends string> = { readonly names: readonly N[]; readonly allowed: ReadonlySet<string | symbol> };

function memberNames<N extends string>(...names: N[]): MemberNames<N> {
  return { names, allowed: new Set(names) };
}

const careMembers = memberNames('kind', 'ts', 'localDay', 'from', 'to', 'act', 'trace', 'messageId', 'clientVersion', 'amount');
const openedMembers = memberNames('kind', 'ts', 'localDay', 'from', 'messageId', 'clientVersion');

// ---------------------------------------------------------------------------
// Helpers. Values come from storage or from a parsed file, so only own data
// members are read: an inherited or accessor member never counts, and a
// member named "__proto__" is just another (unknown) name.

type Members = { readonly [name: string]: unknown };

/** A plain object in the JSON sense: not null, not a list, not a function. */
function isObject(value: unknown): value is Members {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The own data member of that name, or undefined when there is none. */
export function ownMember(value: unknown, name: string): unknown {
  if (typeof value !== 'object' || value === null) return undefined;
  const d = Object.getOwnPropertyDescriptor(value, name);
  return d !== undefined && 'value' in d ? d.value : undefined;
}

/**
 * The own members of `names`, when the object has no member of any other
 * name and no accessor among them; undefined otherwise. `has` tells the
 * members present. A log holds thousands of records checked on every read,
 * so the object's members are taken in one call rather than one at a time.
 */
function membersWithin<N extends string>(
  value: Members,
  { names, allowed }: MemberNames<N>,
): { readonly values: { readonly [M in N]: unknown }; readonly has: (name: N) => boolean } | undefined {
  const found: { readonly [name: string | symbol]: PropertyDescriptor | undefined } = Object.getOwnPropertyDescriptors(value);
  for (const name of Reflect.ownKeys(found)) {
    // Every member a record may hold is checked for a value, so an accessor can only be refused.
    if (!allowed.has(name) || !('value' in found[name]!)) return undefined;
  }
  const values: { [M in N]?: unknown } = {};
  for (const name of names) values[name] = found[name]?.value;
  return { values: values as { readonly [M in N]: unknown }, has: (name) => found[name] !== undefined };
}

/**
 * A text test that remembers the texts it has accepted: a log repeats the
 * same keys, days and versions thousands of times. At most `limit` texts
 * are held; they are forgotten all at once when it is reached.
 */
function remembering(test: (text: string) => boolean, limit = 4096): (value: unknown) => value is string {
  const accepted = new Set<string>();
  return (value: unknown): value is string => {
    if (typeof value !== 'string') return false;
    if (accepted.has(value)) return true;
    if (!test(value)) return false;
    if (accepted.size >= limit) accepted.clear();
    accepted.add(value);
    return true;
  };
}

function isText(value: unknown): value is string {
  return typeof value === 'string';
}

const isKey: (value: unknown) => value is Key = remembering((text) => keyPattern.test(text));

function isMessageId(value: unknown): value is string {
  return isText(value) && value.length <= textLimits.messageId && messageIdPattern.test(value);
}

const isVersion = remembering((text) => text.length <= textLimits.clientVersion && versionPattern.test(text));

const isTrace = remembering((text) => text.length <= textLimits.trace && tracePattern.test(text));

const isDay: (value: unknown) => value is LocalDay = remembering(isLocalDay);

/**
 * A whole number of milliseconds from 0 to the last instant dates can hold:
 * a later one would make every reading of its clock throw.
 */
function isTimeStamp(value: unknown): value is Instant {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= LAST_INSTANT;
}

function isFiniteIn(value: unknown, limit: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && Math.abs(value) <= limit;
}

/** -0 reads back as 0 from JSON; hold it as 0 so copies and keys agree. */
function zeroed(n: number): number {
  return n + 0;
}

/** Runs a check so that an exotic value (a proxy, a throwing getter) refuses instead of throwing. */
function safely<T>(check: () => T | undefined): T | undefined {
  try {
    return check();
  } catch {
    return undefined;
  }
}

// ---------------------------------------------------------------------------
// Checks. Each gives a fresh normalised copy, or undefined; none throws or repairs.

export function asGardenerLook(value: unknown): GardenerLook | undefined {
  return safely(() => {
    if (!isObject(value)) return undefined;
    if (Reflect.ownKeys(value).length !== lookProperties.length) return undefined;
    for (const name of lookProperties) {
      const v = ownMember(value, name);
      if (!isText(v) || !(lookValues[name] as readonly string[]).includes(v)) return undefined;
    }
    const m = value as unknown as GardenerLook;
    return {
      presentation: m.presentation,
      skin: m.skin,
      hair: m.hair,
      hairColour: m.hairColour,
      clothes: m.clothes,
      hat: m.hat,
    };
  });
}

function asTown(value: unknown): Town | undefined {
  if (!isObject(value)) return undefined;
  const name = ownMember(value, 'name');
  const region = ownMember(value, 'region');
  const country = ownMember(value, 'country');
  const lat = ownMember(value, 'lat');
  const lon = ownMember(value, 'lon');
  const timeZone = ownMember(value, 'timeZone');
  if (!isText(name) || name === '') return undefined;
  if (!isText(region) || !isText(country) || !isText(timeZone)) return undefined;
  if (!isFiniteIn(lat, 90) || !isFiniteIn(lon, 180)) return undefined;
  return { name, region, country, lat: zeroed(lat), lon: zeroed(lon), timeZone };
}

export function asSunsetPlace(value: unknown): SunsetPlace | undefined {
  return safely(() => {
    if (!isObject(value)) return undefined;
    const kind = ownMember(value, 'kind');
    if (kind === 'device-zone') return { kind: 'device-zone' };
    if (kind !== 'town') return undefined;
    const town = asTown(ownMember(value, 'town'));
    return town === undefined ? undefined : { kind: 'town', town };
  });
}

export function asCareEvent(value: unknown): CareEvent | undefined {
  return safely(() => {
    if (!isObject(value)) return undefined;
    const members = membersWithin(value, careMembers);
    if (members === undefined) return undefined;
    const { kind, ts, localDay, from, to, act, trace, messageId, clientVersion } = members.values;
    if (kind !== 'care' || !isTimeStamp(ts) || !isDay(localDay)) return undefined;
    if (!isKey(from) || !isKey(to)) return undefined;
    if (!isCareAct(act) || !isTrace(trace)) return undefined;
    if (!members.has('messageId') || (messageId !== null && !isMessageId(messageId))) return undefined;
    if (!isVersion(clientVersion)) return undefined;
    const hasAmount = members.has('amount');
    if (hasAmount !== (act === 'water')) return undefined;
    let amount: number | undefined;
    if (hasAmount) {
      const poured = members.values.amount;
      if (typeof poured !== 'number' || !(poured >= 0 && poured <= 1)) return undefined;
      amount = zeroed(poured);
    }
    return careEvent({
      ts: zeroed(ts),
      localDay,
      from,
      to,
      act,
      trace,
      messageId: messageId as string | null,
      clientVersion,
      amount,
    });
  });
}

export function asOpenedPetal(value: unknown): OpenedPetal | undefined {
  return safely(() => {
    if (!isObject(value)) return undefined;
    const members = membersWithin(value, openedMembers);
    if (members === undefined) return undefined;
    const { kind, ts, localDay, from, messageId, clientVersion } = members.values;
    if (kind !== 'sentence-opened' || !isTimeStamp(ts) || !isDay(localDay) || !isKey(from)) return undefined;
    if (!isMessageId(messageId) || !isVersion(clientVersion)) return undefined;
    return openedPetal({ ts: zeroed(ts), localDay, from, messageId, clientVersion });
  });
}

/** Walks a list's own elements; a hole or an accessor element refuses the list. */
function eachElement(value: unknown, visit: (element: unknown) => boolean): boolean {
  if (!Array.isArray(value)) return false;
  const length = value.length;
  for (let i = 0; i < length; i++) {
    const d = Object.getOwnPropertyDescriptor(value, i);
    if (d === undefined || !('value' in d) || !visit(d.value)) return false;
  }
  return true;
}

export function isKeyList(value: unknown): value is KeyList {
  return safely(() => eachElement(value, isKey)) === true;
}

/** True for a key object of the platform's cryptography facility; never where it has none. */
function isKeyObject(value: unknown): value is CryptoKey {
  const KeyClass = (globalThis as { CryptoKey?: unknown }).CryptoKey;
  return typeof KeyClass === 'function' && value instanceof (KeyClass as typeof CryptoKey);
}

export function isIdentity(value: unknown): value is Identity {
  return (
    safely(
      () => isObject(value) && isKey(ownMember(value, 'publicKey')) && isKeyObject(ownMember(value, 'privateKey')),
    ) === true
  );
}

/** All or nothing: the normalised copies of every element, or undefined when any is refused. */
export function asListOf<T>(value: unknown, check: (element: unknown) => T | undefined): T[] | undefined {
  return safely(() => {
    const out: T[] = [];
    const ok = eachElement(value, (element) => {
      const record = check(element);
      if (record === undefined) return false;
      out.push(record);
      return true;
    });
    return ok ? out : undefined;
  });
}

/** The value's own `kind` member, whatever it holds, when the value is an object. */
export function kindOf(value: unknown): unknown {
  return safely(() => (isObject(value) ? ownMember(value, 'kind') : undefined));
}

// ---------------------------------------------------------------------------
// The log's summary: where judging stood after the log's rows up to one row,
// kept so that a long log need not be read whole before the rose is shown.

/**
 * `through`: the id of the last row it covers (0 before any row); `last`:
 * that row's record as its check gave it, or null when the row held none;
 * `opened`: the opened petals of the rows it covers; `replay`: the care
 * events of those rows replayed for a key list in a time zone.
 */
export type LogSummary = {
  readonly through: number;
  readonly last: CareEvent | OpenedPetal | null;
  readonly opened: readonly OpenedPetal[];
  readonly replay: ReplayFacts;
};

/** The record a log row holds, through the check of its kind; undefined when it holds none. */
export function asLogRecord(value: unknown): CareEvent | OpenedPetal | undefined {
  return kindOf(value) === 'sentence-opened' ? asOpenedPetal(value) : asCareEvent(value);
}

function ownMembers(value: Members, names: readonly string[]): unknown[] {
  return names.map((name) => ownMember(value, name));
}

const keyFactNames = ['days', 'weeds', 'petals', 'wind', 'level', 'at', 'firstDay', 'helpedAt'];

function isDayList(value: unknown): value is LocalDay[] {
  return eachElement(value, isDay);
}

function asKeyFacts(value: unknown): KeyFacts | undefined {
  if (!isObject(value)) return undefined;
  const [days, weeds, petals, wind, level, at, firstDay, helpedAt] = ownMembers(value, keyFactNames);
  if (!isDayList(days) || !isDayList(weeds) || !isDayList(petals) || !isDayList(wind)) return undefined;
  if (typeof level !== 'number' || !Number.isFinite(level) || level < 0) return undefined;
  if (at !== null && !isTimeStamp(at)) return undefined;
  if (firstDay !== null && !isDay(firstDay)) return undefined;
  if (!eachElement(helpedAt, isTimeStamp)) return undefined;
  return {
    days: [...days],
    weeds: [...weeds],
    petals: [...petals],
    wind: [...wind],
    level,
    at,
    firstDay,
    helpedAt: [...(helpedAt as Instant[])],
  };
}

function asReplayFacts(value: unknown): ReplayFacts | undefined {
  if (!isObject(value)) return undefined;
  const [rules, keys, timeZone, replays] = ownMembers(value, ['rules', 'keys', 'timeZone', 'replays']);
  if (!isText(rules) || !isKeyList(keys) || !isText(timeZone)) return undefined;
  const facts = asListOf(replays, asKeyFacts);
  if (facts === undefined || facts.length !== keys.length) return undefined;
  return { rules, keys: [...keys], timeZone, replays: facts };
}

export function asLogSummary(value: unknown): LogSummary | undefined {
  return safely(() => {
    if (!isObject(value)) return undefined;
    const [through, last, opened, replay] = ownMembers(value, ['through', 'last', 'opened', 'replay']);
    if (typeof through !== 'number' || !Number.isSafeInteger(through) || through < 0) return undefined;
    const lastRecord = last === null ? null : asLogRecord(last);
    const openedPetals = asListOf(opened, asOpenedPetal);
    const facts = asReplayFacts(replay);
    if (lastRecord === undefined || openedPetals === undefined || facts === undefined) return undefined;
    return { through, last: lastRecord, opened: openedPetals, replay: facts };
  });
}
