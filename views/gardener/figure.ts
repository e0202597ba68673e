// The gardener figure as data: the colours a look chooses, the shapes each
// part of the look draws, and the angles of each pose. Everything is in the
// figure's own frame: feet at (0, 0), up is −y, facing +x. Figure.svelte only
// renders what this module works out.

import type { GardenerLook, LookValue } from '../../model/records';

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
    sage: '#7fa07a',
    rose: '#c85a6e',
    honey: '#b98a5a',
    dusk: '#5b6fa6',
    plum: '#7a4f6e',
  }),
});

/** Colours every look shares. */
export const fixedColours = Object.freeze({
  /** Outlines, feet, eyes and mouth. */
  outline: '#3a2730',
  apron: '#efe4d2',
  straw: '#e6c98a',
  can: '#7fa07a',
  broom: '#b98a5a',
  /** The warm blush on the cheek, drawn faintly. */
  cheek: '#e9846a',
  /** The glint in each eye, so the eyes read on every skin. */
  glint: '#ffffff',
});

/** Width of every outline of the figure. */
export const OUTLINE = 1.5;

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

export type Point = readonly [number, number];

/** The pivots the pose turns about. */
export const PIVOT = Object.freeze({ hips: [0, -20] as Point, shoulder: [9, -42] as Point });

export const HEAD = Object.freeze({ cx: 0, cy: -54, r: 10 });

/**
 * One drawn shape. Filled shapes are outlined unless `plain`; a `stroke` is a
 * line of the given width in its colour, drawn over a wider outline.
 */
export type Shape =
  | { readonly kind: 'path'; readonly d: string; readonly fill: string; readonly plain?: boolean }
  | { readonly kind: 'circle'; readonly cx: number; readonly cy: number; readonly r: number; readonly fill: string; readonly plain?: boolean; readonly opacity?: number }
  | { readonly kind: 'ellipse'; readonly cx: number; readonly cy: number; readonly rx: number; readonly ry: number; readonly fill: string; readonly plain?: boolean }
  | { readonly kind: 'stroke'; readonly d: string; readonly width: number; readonly colour: string }
  | { readonly kind: 'line'; readonly d: string; readonly width: number; readonly colour: string; readonly opacity?: number };

const line = (from: Point, to: Point): string => `M${from[0]} ${from[1]}L${to[0]} ${to[1]}`;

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
  ].map(([from, to]) => ({ kind: 'line', d: line([from, -1.75], [to, -1.75]), width: 3.5, colour: fixedColours.outline }) as const),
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
      (side): Shape => ({ kind: 'line', d: line([side * 5.5, -36], [side * 4, -46]), width: 1.6, colour: fixedColours.apron }),
    ),
    { kind: 'path', d: `M-7 -36H7V${bottom - 2.5}Q7 ${bottom} 4.5 ${bottom}H-4.5Q-7 ${bottom} -7 ${bottom - 2.5}Z`, fill: fixedColours.apron },
    { kind: 'line', d: `M-3 ${bottom - 8}V${bottom - 4.5}Q-3 ${bottom - 3.5} -2 ${bottom - 3.5}H2Q3 ${bottom - 3.5} 3 ${bottom - 4.5}V${bottom - 8}`, width: 1, colour: fixedColours.outline, opacity: 0.55 },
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
      return [
        { kind: 'path', d: CURLY_CAP, fill: hair },
        ...[-8, -3, 2, 7].map((cx): Shape => ({ kind: 'circle', cx, cy: -62, r: 4.5, fill: hair })),
      ];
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
            colour: fixedColours.outline,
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

/** The hat of a look, drawn over the hair. */
export function hatShapes(look: GardenerLook, colours: FigureColours): Shape[] {
  switch (look.hat) {
    case 'straw-hat':
      return [
        { kind: 'ellipse', cx: 0, cy: -61, rx: 16, ry: 3.5, fill: fixedColours.straw },
        { kind: 'path', d: 'M-8.5 -61C-8.8 -70 8.8 -70 8.5 -61Q0 -59.2 -8.5 -61Z', fill: fixedColours.straw },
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

/** The face: a faint blush, two small eyes with a glint, and a smile. */
export const FACE: readonly Shape[] = Object.freeze([
  { kind: 'circle', cx: 1.6, cy: -51.4, r: 1.7, fill: fixedColours.cheek, plain: true, opacity: 0.45 },
  ...EYES.flatMap(([cx, cy]): Shape[] => [
    { kind: 'ellipse', cx, cy, rx: 1.15, ry: 1.5, fill: fixedColours.outline, plain: true },
    { kind: 'circle', cx: cx + 0.4, cy: cy - 0.55, r: 0.42, fill: fixedColours.glint, plain: true },
  ]),
  { kind: 'line', d: 'M3.6 -51.4Q5.3 -49.6 7.2 -51.4', width: 1.1, colour: fixedColours.outline },
]);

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
    { kind: 'stroke', d: line(BROOM.from, BROOM.to), width: 2, colour: fixedColours.broom },
    { kind: 'path', d: `M${at(-0.5, -2.2)}L${at(-0.5, 2.2)}L${at(6.5, 4.2)}Q${at(7.2, 0)} ${at(6.5, -4.2)}Z`, fill: fixedColours.straw },
    { kind: 'line', d: `M${at(1.4, -2.8)}L${at(1.4, 2.8)}`, width: 1, colour: fixedColours.outline },
  ];
}

/** Where the can is held, in the far arm's frame. */
export const CAN_HOLD: Point = [11, -22];
/** The can is drawn upright below the hand; this turn makes the pour pose tip it forward. */
export const CAN_REST_TURN = 65;

/** The small watering can, held by its handle at (0, 0): a body 14 by 11 with round corners, and a spout. */
export function canShapes(): Shape[] {
  return [
    { kind: 'stroke', d: 'M-4.5 3.4Q0 -3 4.5 3.4', width: 1.8, colour: fixedColours.can },
    { kind: 'path', d: 'M5.5 8.5L13.4 2.2L14.8 3.8L6.5 12.2Z', fill: fixedColours.can },
    { kind: 'ellipse', cx: 14.3, cy: 2.8, rx: 1.4, ry: 2.4, fill: fixedColours.can },
    { kind: 'path', d: 'M-4 3H4A3 3 0 0 1 7 6V11A3 3 0 0 1 4 14H-4A3 3 0 0 1 -7 11V6A3 3 0 0 1 -4 3Z', fill: fixedColours.can },
  ];
}

function round(n: number): number {
  return Math.round(n * 100) / 100;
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
      ...FACE,
    ],
  };
}

const ESCAPES: Readonly<Record<string, string>> = { '&': '&amp;', '"': '&quot;', '<': '&lt;', '>': '&gt;' };

/** Presentation attributes as markup, every value escaped; an undefined value is left out. */
function attributes(pairs: readonly (readonly [string, string | number | undefined])[]): string {
  let text = '';
  for (const [name, value] of pairs) {
    if (value !== undefined) text += ` ${name}="${String(value).replace(/[&"<>]/g, (c) => ESCAPES[c])}"`;
  }
  return text;
}

/**
 * The shapes as SVG markup. The figure's parts are fixed for a look and a
 * pose, so each part goes into the page as one piece of markup rather than a
 * block per shape; presentation attributes only, never a style.
 */
export function shapesMarkup(list: readonly Shape[]): string {
  const outline = fixedColours.outline;
  let markup = '';
  for (const shape of list) {
    switch (shape.kind) {
      case 'path':
        markup += `<path${attributes([['d', shape.d], ['fill', shape.fill], ['stroke', shape.plain ? 'none' : outline]])}/>`;
        break;
      case 'circle':
        markup += `<circle${attributes([
          ['cx', shape.cx], ['cy', shape.cy], ['r', shape.r], ['fill', shape.fill],
          ['stroke', shape.plain ? 'none' : outline], ['opacity', shape.opacity],
        ])}/>`;
        break;
      case 'ellipse':
        markup += `<ellipse${attributes([
          ['cx', shape.cx], ['cy', shape.cy], ['rx', shape.rx], ['ry', shape.ry], ['fill', shape.fill],
          ['stroke', shape.plain ? 'none' : outline],
        ])}/>`;
        break;
      case 'stroke':
        // A coloured stroke over a wider outline stroke of the same path.
        markup += `<path${attributes([['d', shape.d], ['fill', 'none'], ['stroke', outline], ['stroke-width', shape.width + 2 * OUTLINE]])}/>`;
        markup += `<path${attributes([['d', shape.d], ['fill', 'none'], ['stroke', shape.colour], ['stroke-width', shape.width]])}/>`;
        break;
      case 'line':
        markup += `<path${attributes([
          ['d', shape.d], ['fill', 'none'], ['stroke', shape.colour], ['stroke-width', shape.width], ['opacity', shape.opacity],
        ])}/>`;
        break;
    }
  }
  return markup;
}
