import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { palette } from '../../drawing/palette';
import { shapesMarkup, type Shape } from '../../drawing/shapes';
import { PETAL_ANGLES, PLANET, WINDBREAK_ANGLE, CHAIR_ANGLE, HIT } from './geometry';
import { CAN, CHAIR, PETAL_LOOKS, PETAL_MIDDLE, PETAL_OUTLINES, WEED, WINDBREAK, petalShapes } from './props';
import { GUSTS, planetShapes, skyShapes } from './scenery';

type Box = { left: number; right: number; top: number; bottom: number };

/** The points a path's absolute commands pass through or pull towards (its curves lie inside them). */
function pathPoints(d: string): [number, number][] {
  const points: [number, number][] = [];
  let at: [number, number] = [0, 0];
  for (const [, command, args] of d.matchAll(/([MLCQTHVZ])([^MLCQTHVZ]*)/g)) {
    const n = [...args.matchAll(/-?\d*\.?\d+/g)].map(Number);
    if (command === 'H') for (const x of n) points.push((at = [x, at[1]]));
    else if (command === 'V') for (const y of n) points.push((at = [at[0], y]));
    else for (let i = 0; i + 1 < n.length; i += 2) points.push((at = [n[i], n[i + 1]]));
  }
  return points;
}

/** Where a list of shapes reaches in its own frame, lines and outlines included. */
function extent(shapes: readonly Shape[], outline = 1.5): Box {
  const box = { left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity };
  const add = (x: number, y: number, reach: number) => {
    box.left = Math.min(box.left, x - reach);
    box.right = Math.max(box.right, x + reach);
    box.top = Math.min(box.top, y - reach);
    box.bottom = Math.max(box.bottom, y + reach);
  };
  for (const shape of shapes) {
    const edge = 'edge' in shape && shape.edge !== undefined ? shape.edge : outline;
    switch (shape.kind) {
      case 'group':
        expect(shape.transform).toBeUndefined();
        {
          const inner = extent(shape.shapes, edge);
          add(inner.left, inner.top, 0);
          add(inner.right, inner.bottom, 0);
        }
        break;
      case 'path':
        for (const [x, y] of pathPoints(shape.d)) add(x, y, edge / 2);
        break;
      case 'stroke':
        for (const [x, y] of pathPoints(shape.d)) add(x, y, shape.width / 2 + (shape.edge ?? 1.5));
        break;
      case 'line':
        for (const [x, y] of pathPoints(shape.d)) add(x, y, shape.width / 2);
        break;
      case 'circle':
        add(shape.cx, shape.cy, shape.r + edge / 2);
        break;
      case 'ellipse':
        add(shape.cx - shape.rx, shape.cy - shape.ry, edge / 2);
        add(shape.cx + shape.rx, shape.cy + shape.ry, edge / 2);
        break;
      case 'rect':
        add(shape.x, shape.y, edge / 2);
        add(shape.x + shape.width, shape.y + shape.height, edge / 2);
        break;
    }
  }
  return box;
}

/** How far a fallen petal reaches from its middle: within its share of the row (4 degrees, about 7.3 units). */
const PETAL_REACH = 4.4;

/** Distance along the ground between two rim angles. */
const along = (from: number, to: number) => (PLANET.r * Math.abs(to - from) * Math.PI) / 180;

describe('the props stand apart on the rim', () => {
  test('the windbreak at rest stands clear of the little chair: a gap of at least 5 units at the ground', () => {
    const windbreak = extent(WINDBREAK);
    const chair = extent(CHAIR);
    const gap = along(WINDBREAK_ANGLE, CHAIR_ANGLE) - windbreak.right + chair.left;
    expect(gap).toBeGreaterThanOrEqual(5);
    // The rim's radii spread outwards, so higher up the gap only grows.
  });

  test('the windbreak stands clear of the last fallen petal, and is drawn inside its hit area', () => {
    const windbreak = extent(WINDBREAK);
    const lastPetal = PETAL_ANGLES.at(-1)!;
    expect(along(lastPetal, WINDBREAK_ANGLE) + windbreak.left - PETAL_REACH).toBeGreaterThanOrEqual(3);
    expect(windbreak.left).toBeGreaterThanOrEqual(HIT.windbreak.x);
    expect(windbreak.right).toBeLessThanOrEqual(HIT.windbreak.x + HIT.windbreak.width);
  });
});

describe('fallen petals', () => {
  const turned = (look: (typeof PETAL_LOOKS)[number]) => {
    const a = (look.turn * Math.PI) / 180;
    return pathPoints(PETAL_OUTLINES[look.outline]).map(([x, y]) => {
      const [dx, dy] = [(x - PETAL_MIDDLE.x) * look.scale, (y - PETAL_MIDDLE.y) * look.scale];
      return [PETAL_MIDDLE.x + dx * Math.cos(a) - dy * Math.sin(a), PETAL_MIDDLE.y + dx * Math.sin(a) + dy * Math.cos(a)];
    });
  };

  test('each of the five differs from the others in outline or size, turn and colour', () => {
    expect(PETAL_LOOKS).toHaveLength(PETAL_ANGLES.length);
    const markups = PETAL_ANGLES.map((_, i) => shapesMarkup(petalShapes(i)));
    expect(new Set(markups).size).toBe(PETAL_ANGLES.length);
    for (const [i, a] of PETAL_LOOKS.entries()) {
      const b = PETAL_LOOKS[i + 1];
      if (!b) break;
      // Neighbours never repeat a colour, an outline, or a turn within 20 degrees.
      expect(b.fill).not.toBe(a.fill);
      expect(b.outline).not.toBe(a.outline);
      expect(Math.abs(b.turn - a.turn)).toBeGreaterThanOrEqual(20);
    }
    expect(new Set(PETAL_LOOKS.map((look) => look.scale)).size).toBe(PETAL_LOOKS.length);
  });

  test.each(PETAL_LOOKS.map((look, i) => [i, look] as const))('petal %d lies within its place, low on the ground', (_, look) => {
    // 4 degrees apart on the rim is about 7.3 units: each petal keeps to its own share.
    const reach = Math.max(...turned(look).map(([x, y]) => Math.hypot(x - PETAL_MIDDLE.x, y - PETAL_MIDDLE.y)));
    expect(reach).toBeLessThanOrEqual(PETAL_REACH);
    expect(look.scale).toBeGreaterThanOrEqual(0.7);
    expect(look.scale).toBeLessThanOrEqual(1.1);
  });

  test('petals past the five repeat the looks, and any index draws one', () => {
    expect(petalShapes(5)).toEqual(petalShapes(0));
    expect(petalShapes(-1)).toEqual(petalShapes(4));
  });
});

describe('one chair', () => {
  test("the little chair is drawn in the woods and cushion of the chair's sunset picture", () => {
    const sunsetChair = readFileSync(new URL('../../sun/chair/pictures/chair.svg', import.meta.url), 'utf8');
    const colours = [palette.chairWood, palette.chairBack, palette.chairShade, palette.chairLight, palette.roseInner, palette.roseLight];
    for (const colour of colours) {
      expect(sunsetChair).toContain(colour);
      expect(shapesMarkup(CHAIR)).toContain(colour);
    }
  });
});

describe('the scene drawn as markup', () => {
  const everything: readonly Shape[] = [
    ...CHAIR,
    ...WINDBREAK,
    ...WEED,
    ...CAN,
    ...PETAL_ANGLES.flatMap((_, i) => petalShapes(i)),
    ...GUSTS,
    ...skyShapes('day'),
    ...skyShapes('night'),
    ...planetShapes({ ground: 'g1-ground', clip: 'g1-planet' }, 'golden'),
  ];

  test('presentation attributes only: no style, no script, no handlers', () => {
    const markup = shapesMarkup(everything);
    expect(markup).not.toMatch(/style|<script|\son\w+=/i);
    expect(markup).toContain('fill="url(#g1-ground)"');
  });

  test('every colour is the palette\'s or the sky\'s, never written again', () => {
    const markup = shapesMarkup(everything);
    const known = new Set<string>([...Object.values(palette), '#a9cbe0', '#e8f0ec', '#f2b860', '#46557a']);
    const used = new Set([...markup.matchAll(/#[0-9a-f]{6}/gi)].map((m) => m[0].toLowerCase()));
    expect([...used].filter((colour) => !known.has(colour))).toEqual([]);
  });
});
