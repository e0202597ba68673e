// The rules that tell one gesture from another: plain functions over the
// samples a press collected, in view-box units and milliseconds.

import { DROP_ZONE, inBox, type Point } from './geometry';

export const GESTURE = Object.freeze({
  /** Sideways travel of the held can, from where it was pressed, below which there is no tilt. */
  tiltStart: 12,
  /** Sideways travel at which the tilt is full. */
  tiltFull: 140,
  /** Least rise of a pull. */
  pullUp: 48,
  /** Longest duration of a pull. */
  pullMs: 2000,
  /** Least sideways travel of a sweep, first point to last. */
  sweepAcross: 110,
  /** Greatest height spread of a sweep. */
  sweepDrift: 70,
  /** Least path length of a stroke on the rose. */
  strokeTravel: 30,
  /** Least duration of a stroke. */
  strokeMs: 220,
  /** Greatest path length of a tap on the rose. */
  tapTravel: 10,
});

/** A pointer position in view-box units and the time it was seen, in ms. */
export type Sample = Point & { readonly t: number };

/** The can's tilt for its sideways travel since the press: 0 to 1, either side alike. */
export function tiltOf(first: Point, current: Point): number {
  const d = Math.abs(current.x - first.x);
  if (!(d > GESTURE.tiltStart)) return 0;
  return Math.min(1, (d - GESTURE.tiltStart) / (GESTURE.tiltFull - GESTURE.tiltStart));
}

/** The sum of the straight steps between consecutive samples. */
export function pathLength(samples: readonly Point[]): number {
  let length = 0;
  for (let i = 1; i < samples.length; i++) {
    length += Math.hypot(samples[i].x - samples[i - 1].x, samples[i].y - samples[i - 1].y);
  }
  return length;
}

function duration(samples: readonly Sample[]): number {
  return samples.length === 0 ? 0 : samples[samples.length - 1].t - samples[0].t;
}

export type RoseGesture = 'tap' | 'stroke' | 'none';

/** A press on the rose: a tap, a stroke, or neither (a flick, or a short wander). */
export function roseGesture(samples: readonly Sample[]): RoseGesture {
  if (samples.length === 0) return 'none';
  const travel = pathLength(samples);
  if (travel <= GESTURE.tapTravel) return 'tap';
  if (travel >= GESTURE.strokeTravel && duration(samples) >= GESTURE.strokeMs) return 'stroke';
  return 'none';
}

/** A swipe up from a weed: risen far enough, more up than sideways, quick enough. */
export function isPull(samples: readonly Sample[]): boolean {
  if (samples.length === 0) return false;
  const first = samples[0];
  const last = samples[samples.length - 1];
  const rise = first.y - last.y;
  return rise >= GESTURE.pullUp && Math.abs(last.x - first.x) <= rise && duration(samples) <= GESTURE.pullMs;
}

/**
 * A sweep across the fallen petals: far enough sideways, level enough, and
 * reaching past the petals at both ends (`petalXs`, their x on the ground).
 */
export function isSweep(samples: readonly Point[], petalXs: readonly number[]): boolean {
  if (samples.length < 2 || petalXs.length === 0) return false;
  const first = samples[0];
  const last = samples[samples.length - 1];
  if (Math.abs(last.x - first.x) < GESTURE.sweepAcross) return false;
  const xs = samples.map((s) => s.x);
  const ys = samples.map((s) => s.y);
  if (Math.max(...ys) - Math.min(...ys) > GESTURE.sweepDrift) return false;
  return Math.min(...xs) <= Math.min(...petalXs) && Math.max(...xs) >= Math.max(...petalXs);
}

/** The windbreak let go here shades her. */
export function inDropZone(point: Point): boolean {
  return inBox(point, DROP_ZONE);
}
