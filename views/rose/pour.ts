// The water button's pour: how the amount grows on each 50 ms tick at the
// can's tilt, when a pour is worth logging, and what the meter and the pour
// line show of the level the pour would leave. The rules of the pour itself
// (what an amount does to her water) are the care rules'.

import { CARE, type Pour } from '../../model/care';

export const POUR = Object.freeze({
  /** One tick of the pour timer. */
  tickMs: 50,
  /** A full pour at rate 1. */
  fullMs: 3000,
  /** Rate of a level can, in full pours per `fullMs`. */
  rateLevel: 0.4,
  /** Added to the rate by a fully tipped can. */
  rateTipped: 1.1,
  /** A pour must pass this to be logged. */
  least: 0.01,
  /** The water button pours at this tilt; the can starts level. */
  buttonTilt: 0.55,
  canTilt: 0,
  /** The water meter's scale. */
  meterMax: 1.2,
  meterOptimum: 0.7,
});

/** The flow at a tilt (held to 0..1), in full pours per 3 seconds. */
export function pourRate(tilt: number): number {
  const held = Number.isNaN(tilt) ? 0 : Math.min(Math.max(tilt, 0), 1);
  return POUR.rateLevel + POUR.rateTipped * held;
}

/** The amount poured after one more tick at `tilt`, never beyond a full pour. */
export function pourTick(poured: number, tilt: number): number {
  return Math.min(1, poured + (POUR.tickMs / POUR.fullMs) * pourRate(tilt));
}

/** Whether a pour that ended with `poured` gives care. */
export function pourCounts(poured: number): boolean {
  return poured > POUR.least;
}

/** The meter's value: the level the pour would leave, capped at the top of its scale. */
export function meterValue(preview: Pour): number {
  return Math.min(preview.after, POUR.meterMax);
}

export type PourLine = 'plenty' | 'leavesLift' | null;

/** What the pour line says while pouring: too much first, then enough. */
export function pourLine(pouring: boolean, preview: Pour | null): PourLine {
  if (!pouring || preview === null) return null;
  if (preview.tooFull) return 'plenty';
  if (preview.leavesLift) return 'leavesLift';
  return null;
}

/** The meter's marks: low at enough, high at too full. */
export const METER = Object.freeze({
  min: 0,
  max: POUR.meterMax,
  optimum: POUR.meterOptimum,
  low: CARE.enough,
  high: CARE.tooFull,
});
