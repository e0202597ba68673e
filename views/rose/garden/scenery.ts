// The garden's scenery as shapes: the sky of each light of day and what keeps
// it company (clouds, a moon, stars), the gust lines of the wind, and the
// planet itself (graded to its lower side, a darker rim, pebbles, the soil
// under her).

import type { LightOfDay } from '../../../model/invitations';
import { palette } from '../../drawing/palette';
import { round, type Shape } from '../../drawing/shapes';
import { GUST_HEIGHTS, PLANET, SOIL, gustPath, rimPoint } from './geometry';

/** The sky, top to bottom, for each light of day. */
export const SKY: { readonly [L in LightOfDay]: readonly [string, string] } = Object.freeze({
  day: Object.freeze(['#a9cbe0', '#e8f0ec'] as const),
  golden: Object.freeze(['#f2b860', palette.coral] as const),
  night: Object.freeze([palette.dusk, '#46557a'] as const),
});

/** The planet's grade, from its lit upper side to its lower side. */
export const GROUND: readonly [string, string] = Object.freeze([palette.groundLight, palette.ground] as const);

/** The light laid over the planet, so the ground follows the sky; none by day. */
export const GROUND_LIGHT: { readonly [L in LightOfDay]: { readonly fill: string; readonly opacity: number } | null } =
  Object.freeze({
    day: null,
    golden: Object.freeze({ fill: palette.coral, opacity: 0.16 }),
    night: Object.freeze({ fill: palette.dusk, opacity: 0.38 }),
  });

/** Pebbles set into the planet: rim angle, depth below the ground, size. */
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

/** What keeps the sky company: the moon and stars at night, soft clouds otherwise. */
export function skyShapes(light: LightOfDay): Shape[] {
  if (light === 'night') {
    return [
      { kind: 'path', d: MOON, fill: palette.moon, plain: true, opacity: 0.95 },
      ...STARS.map(([cx, cy, r]): Shape => ({ kind: 'circle', cx, cy, r, fill: palette.moon, plain: true, cls: 'star' })),
    ];
  }
  const fill = light === 'golden' ? palette.cloudGolden : palette.cloud;
  return CLOUDS.map(([x, y, width]): Shape => ({ kind: 'path', d: cloudPath(x, y, width), fill, plain: true, opacity: 0.75 }));
}

/** The three gust lines of the wind, each classed for its own drift. */
export const GUSTS: readonly Shape[] = Object.freeze(
  GUST_HEIGHTS.map((h, i): Shape => ({ kind: 'line', d: gustPath(h), width: 3, colour: palette.mist, opacity: 0.7, cls: `gust gust-${i}` })),
);

/** The painted references the planet's shapes use: its grade and its clip, by id. */
export type PlanetPaints = { readonly ground: string; readonly clip: string };

/** The planet and the soil under her, in the picture's own units. */
export function planetShapes(paints: PlanetPaints, light: LightOfDay): Shape[] {
  const { cx, cy, r } = PLANET;
  const glow = GROUND_LIGHT[light];
  return [
    { kind: 'circle', cx, cy, r, fill: `url(#${paints.ground})`, plain: true },
    {
      kind: 'group',
      clip: `url(#${paints.clip})`,
      shapes: [
        { kind: 'group', opacity: 0.45, shapes: [{ kind: 'line', d: circlePath(cx, cy, r), width: 12, colour: palette.groundRim }] },
        { kind: 'ellipse', cx: 150, cy: 222, rx: 46, ry: 18, fill: palette.groundGlow, plain: true, opacity: 0.45 },
        ...PEBBLES.map((pebble): Shape => {
          const at = rimPoint(pebble.angle, -pebble.depth);
          return {
            kind: 'group',
            transform: `translate(${round(at.x)} ${round(at.y)}) rotate(${pebble.angle})`,
            edge: 1.5,
            shapes: [
              { kind: 'ellipse', cx: 0, cy: 0, rx: pebble.rx, ry: pebble.ry, fill: palette.pebble },
              { kind: 'ellipse', cx: round(-pebble.rx / 3), cy: round(-pebble.ry / 3), rx: round(pebble.rx / 3), ry: round(pebble.ry / 4), fill: palette.pebbleLight, plain: true },
            ],
          };
        }),
      ],
    },
    ...(glow ? [{ kind: 'circle', cx, cy, r, fill: glow.fill, plain: true, opacity: glow.opacity } as const] : []),
    { kind: 'circle', cx, cy, r, fill: 'none', edge: 2.5 },
    { kind: 'ellipse', cx: SOIL.cx, cy: SOIL.cy, rx: SOIL.rx, ry: SOIL.ry, fill: palette.soil, edge: 2 },
    {
      kind: 'line',
      d: `M${SOIL.cx - 22} ${SOIL.cy - 3} q6 -3 12 0 M${SOIL.cx + 8} ${SOIL.cy - 4} q5 -2 10 0`,
      width: 1.5,
      colour: palette.soilLine,
    },
  ];
}

/** A whole circle as a path, for a ring drawn as a line. */
function circlePath(cx: number, cy: number, r: number): string {
  return `M${cx - r} ${cy}a${r} ${r} 0 1 0 ${2 * r} 0a${r} ${r} 0 1 0 ${-2 * r} 0`;
}
