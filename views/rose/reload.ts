// Taking in the log another page changed. What was read comes first; what
// this page holds and the read lacks (care the device could not keep) stays
// after it, so nothing the player did here leaves the view.

import { mergeCareEvents } from '../../model/care';
import { mergeOpenedPetals } from '../../model/petals';
import type { CareEvent, Key, OpenedPetal } from '../../model/records';

export type Held = {
  readonly care: readonly CareEvent[];
  readonly opened: readonly OpenedPetal[];
  readonly pastKeys: readonly Key[];
};

export function mergeReloaded(held: Held, loaded: Held): Held {
  return {
    care: [...loaded.care, ...mergeCareEvents(atTimesOf(loaded.care, held.care), held.care)],
    opened: [...loaded.opened, ...mergeOpenedPetals(atTimesOf(loaded.opened, held.opened), held.opened)],
    pastKeys: [...new Set([...loaded.pastKeys, ...held.pastKeys])],
  };
}

/**
 * The loaded records at a time that some held record has. Only those can be
 * one of the held, as a record's key holds its time; so a long log read
 * again is not keyed whole for the few records held beside it.
 */
function atTimesOf<T extends { readonly ts: number }>(loaded: readonly T[], held: readonly T[]): T[] {
  const times = new Set(held.map((record) => record.ts));
  return loaded.filter((record) => times.has(record.ts));
}
