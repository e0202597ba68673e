// The acts of care, each by the one word the care log stores it under, and
// the need each one meets. Every layer names an act by that word: the rules,
// the gardener's walk, the line the garden says when the gardener did it
// (`did.<act>` in the copy deck) and the care ring's button (`rose.<act>`).
// Only the needs have words of their own, for they are hers: the wind blows,
// and the gardener shades her.

import type { CareAct } from './records';

/** What the rose may need: water, and the three that come on some days. */
export type Need = 'water' | 'weeds' | 'petals' | 'wind';

/** The needs that come on some days and are met at most once on that day. */
export type DailyNeed = Exclude<Need, 'water'>;

export const dailyNeeds: readonly DailyNeed[] = Object.freeze(['weeds', 'petals', 'wind']);

/** Each act of care and the need it meets, in the order the care ring offers them. */
export const careActs: { readonly [A in CareAct]: { readonly need: Need } } = Object.freeze({
  water: Object.freeze({ need: 'water' }),
  shade: Object.freeze({ need: 'wind' }),
  weed: Object.freeze({ need: 'weeds' }),
  petals: Object.freeze({ need: 'petals' }),
});

/** Every act of care by its stored word, in the care ring's order. */
export const careActNames: readonly CareAct[] = Object.freeze(Object.keys(careActs) as CareAct[]);

/** The acts that meet a daily need: all but watering, which goes by the amount poured. */
export type DailyAct = Exclude<CareAct, 'water'>;

/** What the gardener does in the garden: every act of care, and touching her. */
export type GardenAct = CareAct | 'touch';

export function isCareAct(act: unknown): act is CareAct {
  return typeof act === 'string' && Object.hasOwn(careActs, act);
}

/** The need an act meets, or null for a word that names no act of care. */
export function needOf(act: string): Need | null {
  return isCareAct(act) ? careActs[act].need : null;
}

/** The daily acts her needs call for now, in the care ring's order. */
export function actsCalledFor(needs: { readonly [N in Need]: boolean }): DailyAct[] {
  return careActNames.filter((act): act is DailyAct => act !== 'water' && needs[careActs[act].need]);
}
