// The garden's colours and the small things scattered over the picture: the
// sky of each light of day, the planet's tones, its pebbles, and the stars
// and clouds that keep the sky company.

import type { LightOfDay } from '../../../model/invitations';

/** The outline of every drawing in the garden, shared with the gardener. */
export const OUTLINE = '#3a2730';

/** The sky, top to bottom, for each light of day. */
export const SKY: { readonly [L in LightOfDay]: readonly [string, string] } = Object.freeze({
  day: Object.freeze(['#a9cbe0', '#e8f0ec'] as const),
  golden: Object.freeze(['#f2b860', '#e9846a'] as const),
  night: Object.freeze(['#2e3561', '#46557a'] as const),
});

/** The light laid over the planet, so the ground follows the sky; none by day. */
export const GROUND_LIGHT: { readonly [L in LightOfDay]: { readonly fill: string; readonly opacity: number } | null } =
  Object.freeze({
    day: null,
    golden: Object.freeze({ fill: '#e9846a', opacity: 0.16 }),
    night: Object.freeze({ fill: '#2e3561', opacity: 0.38 }),
  });

/** Pebbles set into the planet: rim angle, depth below the ground, size, turn. */
export const PEBBLES: readonly { readonly angle: number; readonly depth: number; readonly rx: number; readonly ry: number }[] =
  Object.freeze([
    { angle: -70, depth: 16, rx: 5, ry: 3.2 },
    { angle: -58, depth: 24, rx: 3, ry: 2 },
    { angle: 84, depth: 20, rx: 4.5, ry: 3 },
    { angle: 118, depth: 38, rx: 3.5, ry: 2.4 },
    { angle: -112, depth: 30, rx: 6, ry: 3.8 },
    { angle: 40, depth: 44, rx: 3, ry: 2 },
    { angle: -30, depth: 52, rx: 4, ry: 2.6 },
  ]);

/** Stars of the night sky: x, y, radius. */
export const STARS: readonly (readonly [number, number, number])[] = Object.freeze([
  [38, 34, 1.6],
  [96, 22, 1.1],
  [150, 40, 1.3],
  [214, 18, 1.7],
  [262, 52, 1.2],
  [318, 30, 1.5],
  [336, 92, 1.1],
  [24, 118, 1.2],
  [292, 128, 1.4],
  [70, 160, 1],
]);

/** A thin moon in the night sky, its lit edge towards the lower left. */
export const MOON = 'M300 48 A16 16 0 1 0 314 74 A13 13 0 1 1 300 48 Z';

/** Soft clouds of the day and the golden hour: centre x, y and width. */
export const CLOUDS: readonly (readonly [number, number, number])[] = Object.freeze([
  [62, 58, 54],
  [292, 84, 44],
]);

/** A cloud as three soft lobes on a flat base, centred at (x, y). */
export function cloudPath(x: number, y: number, width: number): string {
  const w = width / 2;
  const h = width / 5;
  return [
    `M${x - w} ${y}`,
    `Q${x - w} ${y - h} ${x - w / 2} ${y - h}`,
    `Q${x - w / 3} ${y - 2 * h} ${x + w / 6} ${y - 1.6 * h}`,
    `Q${x + w / 1.6} ${y - 1.9 * h} ${x + w / 1.5} ${y - h}`,
    `Q${x + w} ${y - h} ${x + w} ${y}`,
    'Z',
  ].join(' ');
}
