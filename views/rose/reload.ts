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
    care: [...loaded.care, ...mergeCareEvents(loaded.care, held.care)],
    opened: [...loaded.opened, ...mergeOpenedPetals(loaded.opened, held.opened)],
    pastKeys: [...new Set([...loaded.pastKeys, ...held.pastKeys])],
  };
}
