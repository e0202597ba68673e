// Which sentence today's folded petal carries, whether today's petal is already
// open (and which earlier sentence it recalls), and the opened-petal records.

import { openedPetal, type OpenedPetal } from './records';
import { daysBetween, localDay } from './calendar';
import type { Instant, LocalDay } from './calendar';
import { dailyChance, keyList } from './care';
import { INVITATION } from './invitations';
import { unseenByKey } from './merge';

export interface SentenceSource {
  /** A LocalDay text; sentences are offered in the order they were verified. */
  readonly verifiedAt: string;
  readonly work: string;
  readonly author: string;
  readonly translation: string;
}

export interface Sentence {
  /** Recorded as an opened petal's `messageId`. */
  readonly id: string;
  /** Where the sentence may appear; petals offer only those with "sunset". */
  readonly use: readonly string[];
  readonly source: SentenceSource;
  /** The words by language. */
  readonly text: { readonly en: string } & { readonly [language: string]: string };
}

export type PetalChoice =
  | { readonly kind: 'folded'; readonly id: string }
  | { readonly kind: 'open'; readonly id: string; readonly remembered: string | null }
  | { readonly kind: 'none' };

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** The ids of the sunset sentences in offering order. */
export function sentenceOrder(sentences: readonly Sentence[]): string[] {
  const seen = new Set<string>();
  const kept: { id: string; day: string; mix: number }[] = [];
  for (const sentence of sentences) {
    if (!sentence.use.includes('sunset') || seen.has(sentence.id)) continue;
    seen.add(sentence.id);
    const day = sentence.source.verifiedAt;
    kept.push({ id: sentence.id, day, mix: dailyChance(sentence.id, day, 'petal') });
  }
  kept.sort((a, b) => compareText(a.day, b.day) || a.mix - b.mix || compareText(a.id, b.id));
  return kept.map((entry) => entry.id);
}

/** The first petal opened on each day by any of the keys, in time order. */
export function firstOpenedPerDay(
  opened: readonly OpenedPetal[],
  keys: string | readonly string[],
): OpenedPetal[] {
  const givers = new Set(keyList(keys));
  // Array sort is stable, so petals with equal ts keep their list order.
  const byTime = opened.filter((petal) => givers.has(petal.from)).sort((a, b) => a.ts - b.ts);
  const days = new Set<LocalDay>();
  const first: OpenedPetal[] = [];
  for (const petal of byTime) {
    if (days.has(petal.localDay)) continue;
    days.add(petal.localDay);
    first.push(petal);
  }
  return first;
}

export function petalChoice(
  sentences: readonly Sentence[],
  opened: readonly OpenedPetal[],
  keys: string | readonly string[],
  now: Instant,
  timeZone: string,
): PetalChoice {
  const today = localDay(now, timeZone);
  const firsts = firstOpenedPerDay(opened, keys);
  const order = sentenceOrder(sentences);

  const todays = firsts.find((petal) => petal.localDay === today);
  if (todays !== undefined) {
    return { kind: 'open', id: todays.messageId, remembered: rememberedFor(todays, firsts, order, today) };
  }

  if (order.length === 0) return { kind: 'none' };

  const lastOpened = new Map<string, Instant>();
  for (const petal of firsts) lastOpened.set(petal.messageId, petal.ts);

  const neverOpened = order.find((id) => !lastOpened.has(id));
  if (neverOpened !== undefined) return { kind: 'folded', id: neverOpened };

  // Every sentence has been opened: the one opened longest ago comes back.
  let oldest = order[0];
  for (const id of order) {
    if ((lastOpened.get(id) as Instant) < (lastOpened.get(oldest) as Instant)) oldest = id;
  }
  return { kind: 'folded', id: oldest };
}

function rememberedFor(
  todays: OpenedPetal,
  firsts: readonly OpenedPetal[],
  order: readonly string[],
  today: LocalDay,
): string | null {
  const earlier = firsts.filter((petal) => petal.localDay < today);
  const last = earlier[earlier.length - 1];
  if (last === undefined || daysBetween(last.localDay, today) > INVITATION.nearDays) return null;
  const offered = new Set(order);
  const candidates: string[] = [];
  for (const petal of earlier) {
    const id = petal.messageId;
    if (id !== todays.messageId && offered.has(id) && !candidates.includes(id)) candidates.push(id);
  }
  if (candidates.length === 0) return null;
  return candidates[Math.floor(dailyChance(todays.from, today, 'remember') * candidates.length)];
}

export function makeOpenedPetal(
  now: Instant,
  timeZone: string,
  from: string,
  messageId: string,
  clientVersion: string,
): OpenedPetal {
  // The day comes from the unrounded instant; this also refuses a bad now or zone.
  const day = localDay(now, timeZone);
  return openedPetal({ ts: Math.round(now), localDay: day, from, messageId, clientVersion });
}

export function openedPetalKey(petal: OpenedPetal): string {
  return `${String(petal.ts)}|${petal.from}|${petal.messageId}`;
}

/** The arriving petals that are new, in arrival order; the held list is left alone. */
export function mergeOpenedPetals(held: readonly OpenedPetal[], arriving: readonly OpenedPetal[]): OpenedPetal[] {
  return unseenByKey(held, arriving, openedPetalKey);
}
