// Her numbers as the list under the rose shows them.

import { copy } from '../../copy/deck';
import type { RoseState } from '../../model/judge';

/** The water as a whole percentage: clamped to 0..1, halves rounded up (as Math.round does). */
export function waterPercent(water: number): string {
  const share = Number.isNaN(water) ? 0 : Math.min(Math.max(water, 0), 1);
  return `${Math.round(share * 100)} %`;
}

export type NumberRow = { readonly term: string; readonly value: string };

/** The four terms and values, in the order the list shows them. */
export function roseNumbers(rose: RoseState): readonly NumberRow[] {
  return [
    { term: copy.rose.waterLevel, value: waterPercent(rose.water) },
    { term: copy.rose.daysOfCare, value: String(rose.daysOfCare) },
    { term: copy.rose.warmth, value: copy.rose.warmthDays(rose.warmth) },
    { term: copy.rose.trend, value: copy.rose.trendWords[rose.trend] },
  ];
}
