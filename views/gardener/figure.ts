// The gardener figure as data: the colours a look chooses, the shapes each
// part of the look draws, and the angles of each pose. Everything is in the
// figure's own frame: feet at (0, 0), up is −y, facing +x. Figure.svelte only
// renders what this module works out.

import type { GardenerLook, LookValue } from '../../model/records';
import { contrastRatio, palette } from '../drawing/palette';
import { line, round, type Point, type Shape } from '../drawing/shapes';

// ---------------------------------------------------------------------------
// Colours

/** The colour of each skin, hair colour and clothes value of a look. */
export const lookColours: {
  readonly skin: Readonly<Record<LookValue<'skin'>, string>>;
  readonly hairColour: Readonly<Record<LookValue<'hairColour'>, string>>;
  readonly clothes: Readonly<Record<LookValue<'clothes'>, string>>;
} = Object.freeze({
  skin: Object.freeze({
    'skin-1': '#f6dcc8',
    'skin-2': '#e8bf9c',
    'skin-3': '#cf9a72',
    'skin-4': '#a9714b',
    'skin-5': '#7f5236',
    'skin-6': '#553422',
  }),
  hairColour: Object.freeze({
    black: '#2b2324',
    'dark-brown': '#4a2f24',
    brown: '#7a4b2e',
    auburn: '#9a4a2a',
    red: '#b5532c',
    fair: '#d9b26a',
  }),
  clothes: Object.freeze({
    sage: palette.sage,
    rose: palette.roseCloth,
    honey: palette.honey,
    dusk: '#5b6fa6',
    plum: palette.duskViolet,
  }),
});

export type FigureColours = { readonly skin: string; readonly hair: string; readonly clothes: string };

/** The three colours a look chooses. */
export function figureColours(look: GardenerLook): FigureColours {
  return {
    skin: lookColours.skin[look.skin],
    hair: lookColours.hairColour[look.hairColour],
    clothes: lookColours.clothes[look.clothes],
  };
}

// ---------------------------------------------------------------------------
// Poses

export const poses = ['stand', 'walk', 'pour', 'pull', 'sweep', 'carry', 'reach'] as const;
export type Pose = (typeof poses)[number];

/** Lean of the body about the hips and turn of the far arm about its shoulder, in degrees clockwise. */
export const poseTable: Readonly<Record<Pose, { readonly lean: number; readonly arm: number }>> = Object.freeze({
  stand: { lean: 0, arm: 8 },
  walk: { lean: 4, arm: -12 },
  pour: { lean: 10, arm: -70 },
  pull: { lean: 28, arm: -150 },
  sweep: { lean: 18, arm: -40 },
  carry: { lean: 6, arm: -80 },
  reach: { lean: 14, arm: -95 },
});

/** How far the tilt turns the pouring arm and the held can. */
export const POUR = Object.freeze({ armPerTilt: -25, canTurn: 20, canTurnPerTilt: 40 });

export type Tool = 'can' | 'broom';

/** What the far hand holds in each pose. */
export const poseTool: Readonly<Record<Pose, Tool | null>> = Object.freeze({
  stand: null,
  walk: null,
  pour: 'can',
  pull: null,
  sweep: 'broom',
  carry: null,
  reach: null,
});

export type PoseAngles = {
  readonly lean: number;
  readonly arm: number;
  /** The held can's turn; 0 when the pose holds no can. */
  readonly can: number;
};

/** The tilt held to 0..1; anything that is not a number counts as 0. */
export function clampTilt(tilt: number): number {
  return Number.isFinite(tilt) ? Math.min(1, Math.max(0, tilt)) : 0;
}

/** The angles of a pose at a tilt (the tilt matters only while pouring). */
export function poseAngles(pose: Pose, tilt = 0): PoseAngles {
  const { lean, arm } = poseTable[pose];
  if (pose !== 'pour') return { lean, arm, can: 0 };
  const t = clampTilt(tilt);
  return { lean, arm: arm + POUR.armPerTilt * t, can: POUR.canTurn + POUR.canTurnPerTilt * t };
}

/** Motion of the figure: pose changes ease, the walk bobs. */
export const MOTION = Object.freeze({
  /** How long a change of lean, arm or can turn takes. */
  easeMs: 350,
  /** The walk's bob: how high the figure rises, and one rise and fall. */
  bobRise: 2,
  bobMs: 1000,
});

/** Custom properties that carry the pose to the style sheet, which eases them. */
export function poseProperties(angles: PoseAngles): Readonly<Record<string, string>> {
  return {
    '--gardener-lean': `${angles.lean}deg`,
    '--gardener-arm': `${angles.arm}deg`,
    '--gardener-can': `${angles.can}deg`,
    '--gardener-ease': `${MOTION.easeMs}ms`,
    '--gardener-bob': `${-MOTION.bobRise}px`,
    '--gardener-bob-period': `${MOTION.bobMs}ms`,
  };
}

// ---------------------------------------------------------------------------
// Geometry

/** The pivots the pose turns about. */
export const PIVOT = Object.freeze({ hips: [0, -20] as Point, shoulder: [9, -42] as Point });

export const HEAD = Object.freeze({ cx: 0, cy: -54, r: 10 });

/** Legs from the ground up: thin bare legs under a dress, or trousers. */
export function legShapes(look: GardenerLook, colours: FigureColours): Shape[] {
  const girl = look.presentation === 'girl';
  const top = girl ? -18 : -20;
  const width = girl ? 5 : 7;
  const colour = girl ? colours.skin : colours.clothes;
  // The round end of each leg reaches the ground, under the foot.
  return [-7, 7].map((x) => ({ kind: 'stroke', d: line([x, -width / 2], [x, top]), width, colour }));
}

/** The feet: two short dark strokes resting on the ground. */
export const FEET: readonly Shape[] = Object.freeze(
  [
    [-10, -4],
    [4, 10],
  ].map(([from, to]) => ({ kind: 'line', d: line([from, -1.75], [to, -1.75]), width: 3.5, colour: palette.ink }) as const),
);

/** The dress flares from the shoulders to a wide hem; the tunic falls straighter. */
export function garmentShape(look: GardenerLook, colours: FigureColours): Shape {
  const d =
    look.presentation === 'girl'
      ? 'M-12 -44Q-11.5 -46.6 -7.5 -46.8L7.5 -46.8Q11.5 -46.6 12 -44C12.4 -34 13.6 -24 15 -16Q0 -13.6 -15 -16C-13.6 -24 -12.4 -34 -12 -44Z'
      : 'M-11 -44Q-10.6 -46.6 -7 -46.8L7 -46.8Q10.6 -46.6 11 -44L10 -20Q0 -18.8 -10 -20Z';
  return { kind: 'path', d, fill: colours.clothes };
}

/** The apron: a cream panel with its straps and a small pocket. */
export function apronShapes(look: GardenerLook): Shape[] {
  const bottom = look.presentation === 'girl' ? -17.5 : -21.5;
  return [
    ...[-1, 1].map(
      (side): Shape => ({ kind: 'line', d: line([side * 5.5, -36], [side * 4, -46]), width: 1.6, colour: palette.cream }),
    ),
    { kind: 'path', d: `M-7 -36H7V${bottom - 2.5}Q7 ${bottom} 4.5 ${bottom}H-4.5Q-7 ${bottom} -7 ${bottom - 2.5}Z`, fill: palette.cream },
    { kind: 'line', d: `M-3 ${bottom - 8}V${bottom - 4.5}Q-3 ${bottom - 3.5} -2 ${bottom - 3.5}H2Q3 ${bottom - 3.5} 3 ${bottom - 4.5}V${bottom - 8}`, width: 1, colour: palette.ink, opacity: 0.55 },
  ];
}

/** An arm from its shoulder to its hand, with a short sleeve and a round hand. */
export function armShapes(shoulder: Point, hand: Point, colours: FigureColours): Shape[] {
  const elbow: Point = [shoulder[0] + (hand[0] - shoulder[0]) * 0.26, shoulder[1] + (hand[1] - shoulder[1]) * 0.26];
  return [
    { kind: 'stroke', d: line(shoulder, hand), width: 4.5, colour: colours.skin },
    { kind: 'stroke', d: line(shoulder, elbow), width: 6, colour: colours.clothes },
    { kind: 'circle', cx: hand[0], cy: hand[1], r: 2.7, fill: colours.skin },
  ];
}

export const NEAR_ARM = Object.freeze({ shoulder: [-10, -42] as Point, hand: [-14, -26] as Point });
export const FAR_ARM = Object.freeze({ shoulder: PIVOT.shoulder, hand: [11, -24] as Point });

// The head's crown of hair shared by most styles: over the top, down the back
// to the nape, and a soft fringe across the forehead.
const CAP = 'M9.8 -57.5C9.5 -65.5 -3 -67.5 -9 -62.5C-12 -59.5 -11.8 -53 -10.5 -50Q-7.5 -49.5 -6 -52.5Q-4 -57.5 1 -58.5Q6 -59.5 9.8 -57.5Z';
// The same crown with a curly, scalloped back, so curls still show under a hat.
const CURLY_CAP =
  'M9.8 -57.5C9.5 -65.5 -3 -67.5 -9 -62.5A3 3 0 0 0 -11.8 -57.2A3 3 0 0 0 -11.6 -51.6A2.8 2.8 0 0 0 -7 -49.6Q-5.5 -55 1 -58.5Q6 -59.5 9.8 -57.5Z';
// A bob: hair all round to the jaw line, leaving the face open between the
// fringe and the front lock.
const BOB =
  'M10.8 -49.6C12.2 -53 12 -56 11.4 -59C10 -67.5 -10 -68.5 -11.8 -59.5C-12.6 -55 -12.4 -51.5 -11.2 -49.6Q-9 -47.8 -6.5 -49L-2.2 -49.6Q-0.6 -54 0.2 -57.6Q4.5 -60.2 8.6 -58.6Q8.1 -54 8.8 -50.2Q9.8 -49 10.8 -49.6Z';

/** Where the hair is fastened: a ponytail's tie and the ends of the braids, in the clothes colour. */
const TIE_R = 1.6;

/** The hair of a look, in the hair colour, drawn over the head. */
export function hairShapes(look: GardenerLook, colours: FigureColours): Shape[] {
  const hair = colours.hair;
  const cap: Shape = { kind: 'path', d: CAP, fill: hair };
  switch (look.hair) {
    case 'short':
      return [cap];
    case 'curly':
      // Under a hat the crown's curls are covered: the ones at its sides
      // would peek out beside the hat like ears, so only the curly back shows.
      return look.hat === 'none'
        ? [
            { kind: 'path', d: CURLY_CAP, fill: hair },
            ...[-8, -3, 2, 7].map((cx): Shape => ({ kind: 'circle', cx, cy: -62, r: 4.5, fill: hair })),
          ]
        : [{ kind: 'path', d: CURLY_CAP, fill: hair }];
    case 'ponytail':
      return [
        { kind: 'stroke', d: 'M-8.5 -62C-15.5 -65 -19.5 -57 -17 -47.5', width: 4, colour: hair },
        cap,
        { kind: 'circle', cx: -9.6, cy: -61.4, r: TIE_R, fill: colours.clothes },
      ];
    case 'braids':
      return [
        ...[-10.6, 10.6].flatMap((x): Shape[] => [
          { kind: 'stroke', d: line([x, -54], [x, -40]), width: 3.5, colour: hair },
          ...[-50.5, -46.5].map((y): Shape => ({
            kind: 'line',
            d: line([x - 1.2, y - 0.8], [x + 1.2, y + 0.8]),
            width: 0.8,
            colour: palette.ink,
            opacity: 0.6,
          })),
          { kind: 'circle', cx: x, cy: -40, r: TIE_R, fill: colours.clothes },
        ]),
        cap,
      ];
    case 'bob':
      return [{ kind: 'path', d: BOB, fill: hair }];
    case 'bun':
      return [{ kind: 'circle', cx: 0, cy: -66, r: 4.5, fill: hair }, cap];
  }
}

// The straw hat's low crown, and the taller one it takes over a bun, so the
// bun (on top of the head, up to y −70.5) never shows through the straw.
const STRAW_CROWN = 'M-8.5 -61C-8.8 -70 8.8 -70 8.5 -61Q0 -59.2 -8.5 -61Z';
const STRAW_CROWN_OVER_BUN = 'M-8.5 -61C-9.6 -76.4 9.6 -76.4 8.5 -61Q0 -59.2 -8.5 -61Z';

/** The hat of a look, drawn over the hair. */
export function hatShapes(look: GardenerLook, colours: FigureColours): Shape[] {
  switch (look.hat) {
    case 'straw-hat':
      return [
        { kind: 'ellipse', cx: 0, cy: -61, rx: 16, ry: 3.5, fill: palette.straw },
        { kind: 'path', d: look.hair === 'bun' ? STRAW_CROWN_OVER_BUN : STRAW_CROWN, fill: palette.straw },
        { kind: 'line', d: 'M-7.6 -63.2Q0 -61.5 7.6 -63.2', width: 1.8, colour: colours.clothes },
      ];
    case 'cap':
      return [
        { kind: 'path', d: 'M-10.8 -57.6C-11.6 -68.6 10.6 -69.2 10.4 -58.2Q0 -60 -10.8 -57.6Z', fill: colours.clothes },
        { kind: 'path', d: 'M8.2 -59.6Q14.5 -60.6 17.2 -57.6Q13 -56.4 8.2 -57.6Z', fill: colours.clothes },
      ];
    case 'none':
      return [];
  }
}

export const EYES: readonly Point[] = Object.freeze([
  [3, -55],
  [7, -55],
] as Point[]);

/** The colours of a face: eyes, their whites (none on light skin), the smile. */
export type FaceColours = { readonly eyes: string; readonly whites: string | null; readonly mouth: string };

/**
 * Least contrast between a feature and the skin it is drawn on: below it,
 * ink eyes get whites round them and the smile turns light.
 */
export const FEATURE_CONTRAST = 3;
/** The light the features take on dark skin: whites round the eyes, and the smile. */
export const FACE_LIGHT = Object.freeze({ whites: palette.paper, mouth: palette.petalVein });

/**
 * A face that reads on its skin at the garden's size. Ink eyes and smile read
 * on light skin; on darker skin ink nearly vanishes, so the eyes get whites
 * and the smile takes whichever of ink and a light pink stands further from
 * the skin.
 */
export function faceColours(skin: string): FaceColours {
  const ink = contrastRatio(palette.ink, skin);
  return {
    eyes: palette.ink,
    whites: ink < FEATURE_CONTRAST ? FACE_LIGHT.whites : null,
    mouth: ink >= contrastRatio(FACE_LIGHT.mouth, skin) ? palette.ink : FACE_LIGHT.mouth,
  };
}

/** The face: a faint blush, two small eyes with a glint (and whites where the skin asks), and a smile. */
export function faceShapes(colours: FaceColours): Shape[] {
  return [
    { kind: 'circle', cx: 1.6, cy: -51.4, r: 1.7, fill: palette.coral, plain: true, opacity: 0.45 },
    ...EYES.flatMap(([cx, cy]): Shape[] => [
      ...(colours.whites ? [{ kind: 'ellipse', cx, cy, rx: 1.6, ry: 1.95, fill: colours.whites, plain: true } as const] : []),
      { kind: 'ellipse', cx, cy, rx: 1.15, ry: 1.5, fill: colours.eyes, plain: true },
      { kind: 'circle', cx: cx + 0.4, cy: cy - 0.55, r: 0.42, fill: palette.white, plain: true },
    ]),
    { kind: 'line', d: 'M3.6 -51.4Q5.3 -49.6 7.2 -51.4', width: 1.1, colour: colours.mouth },
  ];
}

// ---------------------------------------------------------------------------
// Tools

/** The broom's handle in the far hand, and its bristles at the lower end. */
export const BROOM = Object.freeze({ from: [11, -24] as Point, to: [14, -8] as Point });

export function broomShapes(): Shape[] {
  const [x0, y0] = BROOM.from;
  const [x1, y1] = BROOM.to;
  const length = Math.hypot(x1 - x0, y1 - y0);
  const along: Point = [(x1 - x0) / length, (y1 - y0) / length];
  const across: Point = [-along[1], along[0]];
  const at = (a: number, b: number): string =>
    `${round(x1 + along[0] * a + across[0] * b)} ${round(y1 + along[1] * a + across[1] * b)}`;
  return [
    { kind: 'stroke', d: line(BROOM.from, BROOM.to), width: 2, colour: palette.honey },
    { kind: 'path', d: `M${at(-0.5, -2.2)}L${at(-0.5, 2.2)}L${at(6.5, 4.2)}Q${at(7.2, 0)} ${at(6.5, -4.2)}Z`, fill: palette.straw },
    { kind: 'line', d: `M${at(1.4, -2.8)}L${at(1.4, 2.8)}`, width: 1, colour: palette.ink },
  ];
}

/** Where the can is held, in the far arm's frame. */
export const CAN_HOLD: Point = [11, -22];
/**
 * The can hangs from the hand by its handle, its spout rising from the body's
 * lower back to a rose level with the hand: held out in front of her, it
 * waters the ground between her and the rose. This turn sets it so at half
 * tilt; the pour's own turn tips it from there.
 */
export const CAN_REST_TURN = 47.5;

/** The rose at the end of the spout, where the water leaves the can. */
export const SPOUT: Point = [-7, 3.2];

/** The small watering can, held by its handle at (0, 0): a body 14 by 11 with round corners, and a spout. */
export function canShapes(): Shape[] {
  return [
    { kind: 'stroke', d: 'M-3.4 4Q0.5 -2.6 4.6 4', width: 1.8, colour: palette.sage },
    { kind: 'path', d: 'M-3.2 12.6L-7.9 4L-6.1 2.9L-3.4 8.8Z', fill: palette.sage },
    { kind: 'circle', cx: SPOUT[0], cy: SPOUT[1], r: 1.5, fill: palette.sage },
    { kind: 'path', d: 'M-1 3.5H7A3 3 0 0 1 10 6.5V11.5A3 3 0 0 1 7 14.5H-1A3 3 0 0 1 -4 11.5V6.5A3 3 0 0 1 -1 3.5Z', fill: palette.sage },
    { kind: 'line', d: 'M-1.4 6.4V11.6', width: 1.4, colour: palette.sageLight },
  ];
}

// ---------------------------------------------------------------------------
// The whole figure

export type FigureDrawing = {
  /** Legs and feet: never move. */
  readonly ground: readonly Shape[];
  /** Garment, apron and near arm: lean with the body. */
  readonly body: readonly Shape[];
  /** The far arm: turns about its shoulder. */
  readonly farArm: readonly Shape[];
  /** What the far hand holds, if anything. */
  readonly tool: Tool | null;
  /** Head, hair, hat and face: lean with the body, above the arm. */
  readonly head: readonly Shape[];
};

/** Everything a look draws in a pose, in drawing order. */
export function figureDrawing(look: GardenerLook, pose: Pose): FigureDrawing {
  const colours = figureColours(look);
  return {
    ground: [...legShapes(look, colours), ...FEET],
    body: [garmentShape(look, colours), ...apronShapes(look), ...armShapes(NEAR_ARM.shoulder, NEAR_ARM.hand, colours)],
    farArm: armShapes(FAR_ARM.shoulder, FAR_ARM.hand, colours),
    tool: poseTool[pose],
    head: [
      { kind: 'circle', ...HEAD, fill: colours.skin },
      ...hairShapes(look, colours),
      ...hatShapes(look, colours),
      ...faceShapes(faceColours(colours.skin)),
    ],
  };
}
