import { describe, expect, test } from 'vitest';
import { defaultGardenerLook, lookValues, type GardenerLook } from '../../model/records';
import { contrastRatio, palette } from '../drawing/palette';
import { shapesMarkup, type Shape } from '../drawing/shapes';
import {
  FAR_ARM,
  FEET,
  HEAD,
  NEAR_ARM,
  PIVOT,
  figureColours,
  faceColours,
  faceShapes,
  figureDrawing,
  hairShapes,
  hatShapes,
  legShapes,
  lookColours,
  poseAngles,
  poseProperties,
  poses,
  poseTool,
} from './figure';

const look = (change: Partial<GardenerLook> = {}): GardenerLook => ({ ...defaultGardenerLook, ...change });
const circles = (shapes: readonly Shape[]) => shapes.filter((s) => s.kind === 'circle');

describe('the look chooses the colours', () => {
  test.each([
    ['skin', 'skin-1', '#f6dcc8'],
    ['skin', 'skin-2', '#e8bf9c'],
    ['skin', 'skin-3', '#cf9a72'],
    ['skin', 'skin-4', '#a9714b'],
    ['skin', 'skin-5', '#7f5236'],
    ['skin', 'skin-6', '#553422'],
    ['hairColour', 'black', '#2b2324'],
    ['hairColour', 'dark-brown', '#4a2f24'],
    ['hairColour', 'brown', '#7a4b2e'],
    ['hairColour', 'auburn', '#9a4a2a'],
    ['hairColour', 'red', '#b5532c'],
    ['hairColour', 'fair', '#d9b26a'],
    ['clothes', 'sage', '#7fa07a'],
    ['clothes', 'rose', '#c85a6e'],
    ['clothes', 'honey', '#b98a5a'],
    ['clothes', 'dusk', '#5b6fa6'],
    ['clothes', 'plum', '#7a4f6e'],
  ] as const)('%s %s is %s', (property, value, colour) => {
    const colours = figureColours(look({ [property]: value }));
    const key = property === 'hairColour' ? 'hair' : property;
    expect(colours[key]).toBe(colour);
  });

  test('every allowed value has a colour, and the table cannot be changed', () => {
    for (const property of ['skin', 'hairColour', 'clothes'] as const) {
      expect(Object.keys(lookColours[property])).toEqual([...lookValues[property]]);
    }
    expect(Object.isFrozen(lookColours.skin)).toBe(true);
  });
});

describe('poses', () => {
  test.each([
    ['stand', 0, 8],
    ['walk', 4, -12],
    ['pour', 10, -70],
    ['pull', 28, -150],
    ['sweep', 18, -40],
    ['carry', 6, -80],
    ['reach', 14, -95],
  ] as const)('%s leans %d and turns the arm %d', (pose, lean, arm) => {
    expect(poseAngles(pose)).toMatchObject({ lean, arm });
  });

  test.each([
    [0, -70, 20],
    [0.5, -82.5, 40],
    [1, -95, 60],
    [-0.3, -70, 20],
    [7, -95, 60],
    [Number.NaN, -70, 20],
  ])('pouring at tilt %d turns the arm %d and the can %d', (tilt, arm, can) => {
    expect(poseAngles('pour', tilt)).toEqual({ lean: 10, arm, can });
  });

  test('the tilt moves nothing but the pour', () => {
    for (const pose of poses.filter((p) => p !== 'pour')) expect(poseAngles(pose, 1)).toEqual(poseAngles(pose, 0));
  });

  test('only pouring holds the can, only sweeping the broom', () => {
    expect(poses.filter((p) => poseTool[p] === 'can')).toEqual(['pour']);
    expect(poses.filter((p) => poseTool[p] === 'broom')).toEqual(['sweep']);
    expect(figureDrawing(look(), 'pour').tool).toBe('can');
    expect(figureDrawing(look(), 'stand').tool).toBeNull();
  });

  test('the style sheet gets the angles and eases them over 0.35 s', () => {
    expect(poseProperties(poseAngles('pour', 1))).toMatchObject({
      '--gardener-lean': '10deg',
      '--gardener-arm': '-95deg',
      '--gardener-can': '60deg',
      '--gardener-ease': '350ms',
      '--gardener-bob': '-2px',
      '--gardener-bob-period': '1000ms',
    });
  });
});

describe('geometry', () => {
  test('pivots, head and arms sit where the figure is built around', () => {
    expect(PIVOT).toEqual({ hips: [0, -20], shoulder: [9, -42] });
    expect(HEAD).toEqual({ cx: 0, cy: -54, r: 10 });
    expect(NEAR_ARM).toEqual({ shoulder: [-10, -42], hand: [-14, -26] });
    expect(FAR_ARM).toEqual({ shoulder: [9, -42], hand: [11, -24] });
    expect(figureDrawing(look(), 'stand').head[0]).toMatchObject({ kind: 'circle', cx: 0, cy: -54, r: 10 });
  });

  test.each([
    ['girl', 5, -18, '#cf9a72'],
    ['boy', 7, -20, '#7fa07a'],
  ] as const)('a %s has legs of width %d up to %d in %s', (presentation, width, top, colour) => {
    const l = look({ presentation });
    const legs = legShapes(l, figureColours(l));
    expect(legs.map((s) => s.kind === 'stroke' && [s.width, s.colour, s.d])).toEqual(
      [-7, 7].map((x) => [width, colour, `M${x} ${-width / 2}L${x} ${top}`]),
    );
  });

  test('the feet rest on the ground from x −10 to −4 and 4 to 10', () => {
    expect(FEET.map((s) => s.kind === 'line' && s.d)).toEqual(['M-10 -1.75L-4 -1.75', 'M4 -1.75L10 -1.75']);
  });

  test('a dress flares to a wide hem, a tunic falls straight', () => {
    const girl = figureDrawing(look({ presentation: 'girl' }), 'stand').body[0];
    const boy = figureDrawing(look({ presentation: 'boy' }), 'stand').body[0];
    expect(girl.kind === 'path' && girl.d).toMatch(/^M-12 -44.*15 -16.*-15 -16/);
    expect(boy.kind === 'path' && boy.d).toMatch(/^M-11 -44.*L10 -20.*-10 -20Z$/);
  });

  test('curly hair is four curls of radius 4.5 along the crown', () => {
    const l = look({ hair: 'curly', hat: 'none' });
    expect(circles(hairShapes(l, figureColours(l))).map((c) => c.kind === 'circle' && [c.cx, c.cy, c.r])).toEqual([
      [-8, -62, 4.5],
      [-3, -62, 4.5],
      [2, -62, 4.5],
      [7, -62, 4.5],
    ]);
  });

  test.each(['cap', 'straw-hat'] as const)('curls under a %s show only at the back, never beside it like ears', (hat) => {
    const l = look({ hair: 'curly', hat });
    const hair = hairShapes(l, figureColours(l));
    expect(circles(hair)).toEqual([]);
    expect(hair).toHaveLength(1);
  });

  test('a bun is a circle of radius 4.5 on top of the head', () => {
    const l = look({ hair: 'bun', hairColour: 'red' });
    expect(hairShapes(l, figureColours(l))).toContainEqual({ kind: 'circle', cx: 0, cy: -66, r: 4.5, fill: '#b5532c' });
  });

  test('braids hang straight down at both sides from y −54 to −40, stroke 3.5', () => {
    const l = look({ hair: 'braids' });
    const braids = hairShapes(l, figureColours(l)).filter((s) => s.kind === 'stroke');
    expect(braids.map((s) => s.kind === 'stroke' && [s.d, s.width])).toEqual([
      ['M-10.6 -54L-10.6 -40', 3.5],
      ['M10.6 -54L10.6 -40', 3.5],
    ]);
  });

  test('a ponytail swings out behind the head, stroke 4', () => {
    const l = look({ hair: 'ponytail' });
    const tail = hairShapes(l, figureColours(l)).find((s) => s.kind === 'stroke');
    expect(tail).toMatchObject({ width: 4, colour: '#7a4b2e' });
  });

  test('every hair style draws in the hair colour and differs from the others', () => {
    const drawn = lookValues.hair.map((hair) => {
      const l = look({ hair, hairColour: 'auburn' });
      const shapes = hairShapes(l, figureColours(l));
      expect(shapes.some((s) => ('fill' in s ? s.fill : 'colour' in s && s.colour) === '#9a4a2a')).toBe(true);
      return JSON.stringify(shapes);
    });
    expect(new Set(drawn).size).toBe(lookValues.hair.length);
  });

  test('the straw hat has a wide flat brim centred at (0, −61); the cap is in the clothes colour with a peak to the front', () => {
    const straw = look({ hat: 'straw-hat' });
    expect(hatShapes(straw, figureColours(straw))[0]).toEqual({
      kind: 'ellipse',
      cx: 0,
      cy: -61,
      rx: 16,
      ry: 3.5,
      fill: '#e6c98a',
    });
    const cap = look({ hat: 'cap', clothes: 'dusk' });
    const shapes = hatShapes(cap, figureColours(cap));
    expect(shapes.every((s) => s.kind === 'path' && s.fill === '#5b6fa6')).toBe(true);
    const peak = shapes[1].kind === 'path' ? shapes[1].d : '';
    const xs = [...peak.matchAll(/(-?[\d.]+) (-?[\d.]+)/g)].map((m) => Number(m[1]));
    expect(Math.min(...xs)).toBeGreaterThan(0);
    expect(hatShapes(look({ hat: 'none' }), figureColours(look()))).toEqual([]);
  });

  test('under a straw hat the bun stays on top of the head and the crown rises over it', () => {
    const l = look({ hair: 'bun', hat: 'straw-hat' });
    const colours = figureColours(l);
    expect(hairShapes(l, colours)).toContainEqual(expect.objectContaining({ kind: 'circle', cx: 0, cy: -66, r: 4.5 }));
    // The crown's highest point, halfway along its symmetric curve.
    const crownTop = (hair: GardenerLook['hair']) => {
      const crown = hatShapes(look({ hair }), colours)[1];
      const n = [...(crown.kind === 'path' ? crown.d : '').matchAll(/-?[\d.]+/g)].map(Number);
      return 0.125 * n[1] + 0.375 * n[3] + 0.375 * n[5] + 0.125 * n[7];
    };
    const bunTop = -66 - 4.5 - 0.75;
    expect(crownTop('bun')).toBeLessThan(bunTop - 0.5);
    // Without a bun the crown stays low.
    expect(crownTop('short')).toBeGreaterThan(-69);
  });

  test('the face has two eyes at (3, −55) and (7, −55) and a smile below them', () => {
    const face = faceShapes(faceColours(palette.paper));
    const eyes = face.filter((s) => s.kind === 'ellipse');
    expect(eyes.map((e) => e.kind === 'ellipse' && [e.cx, e.cy, e.fill])).toEqual([
      [3, -55, '#3a2730'],
      [7, -55, '#3a2730'],
    ]);
    expect(face.at(-1)).toMatchObject({ kind: 'line', colour: '#3a2730' });
  });

  // Every skin tone's face, with the contrast of what meets the skin: the
  // smile, and the eyes' whites where they have them, else the eyes.
  test.each([
    ['skin-1', null, '#3a2730'],
    ['skin-2', null, '#3a2730'],
    ['skin-3', null, '#3a2730'],
    ['skin-4', null, '#3a2730'],
    ['skin-5', '#fbf6f1', '#f6c4ce'],
    ['skin-6', '#fbf6f1', '#f6c4ce'],
  ] as const)('the face on %s: whites %s, smile %s, both standing out from the skin', (skin, whites, mouth) => {
    const colour = lookColours.skin[skin];
    const face = faceColours(colour);
    expect(face).toEqual({ eyes: palette.ink, whites, mouth });
    expect(contrastRatio(face.whites ?? face.eyes, colour)).toBeGreaterThanOrEqual(3);
    expect(contrastRatio(face.mouth, colour)).toBeGreaterThanOrEqual(3);
    // The eyes stand out from their whites, or from the skin itself.
    expect(contrastRatio(face.eyes, face.whites ?? colour)).toBeGreaterThanOrEqual(3);
    const shapes = figureDrawing(look({ skin }), 'stand').head;
    expect(shapes.filter((s) => s.kind === 'ellipse' && s.fill === palette.paper)).toHaveLength(whites ? 2 : 0);
  });

  test('the head comes first, then hair, hat and face', () => {
    const l = look({ hair: 'bun', hat: 'cap' });
    const colours = figureColours(l);
    expect(figureDrawing(l, 'stand').head).toEqual([
      { kind: 'circle', ...HEAD, fill: colours.skin },
      ...hairShapes(l, colours),
      ...hatShapes(l, colours),
      ...faceShapes(faceColours(colours.skin)),
    ]);
  });
});

describe('the figure as markup', () => {
  test('draws every look and pose with presentation attributes only', () => {
    for (const pose of poses) {
      const drawing = figureDrawing(look({ hat: 'straw-hat', hair: 'braids' }), pose);
      const markup = [drawing.ground, drawing.body, drawing.farArm, drawing.head].map(shapesMarkup).join('');
      expect(markup).not.toMatch(/style|<script|on\w+=/i);
      expect(markup.match(/<(path|circle|ellipse) /g)?.length).toBeGreaterThan(10);
    }
  });
});
