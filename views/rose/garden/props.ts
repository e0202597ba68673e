// The garden's props as shapes, each in its own frame: its base at (0, 0) on
// the ground, up is −y, the rim's clockwise direction +x. The scene stands
// each one on the rim and gives it its name and its gestures; this module
// only says how it looks.

import { palette } from '../../drawing/palette';
import { round, type Shape } from '../../drawing/shapes';

// ---------------------------------------------------------------------------
// The chair

/**
 * The garden chair of the chair's sunset, seen from its side and turned to
 * face her: the same wood, the slatted back leaning back, arms, and the pink
 * cushion on the seat. Its far posts, in the wood's shade, stand a little up
 * the rim behind the near ones.
 */
export const CHAIR: readonly Shape[] = Object.freeze([
  {
    kind: 'group',
    edge: 1.3,
    shapes: [
      { kind: 'stroke', d: 'M-3.6 -1.2V-12.5M8.4 -1.2L10.6 -26.4', width: 1.6, edge: 1.2, colour: palette.chairShade },
      { kind: 'path', d: 'M6.2 -10.5L8.4 -25.4L12.2 -26.8L10.2 -11.6Z', fill: palette.chairBack },
      { kind: 'line', d: 'M7.4 -15.2L10.9 -16.4M8 -19.6L11.5 -20.8M8.6 -23.8L12 -25', width: 0.9, colour: palette.chairShade },
      { kind: 'rect', x: -7.6, y: -11.2, width: 15.4, height: 2.8, rx: 1, fill: palette.chairWood },
      { kind: 'path', d: 'M-6.2 -11.2C-6.4 -13.4 -3.6 -14.2 0 -14.2C3.6 -14.2 5.6 -13.6 5.8 -11.2Z', fill: palette.roseInner },
      { kind: 'line', d: 'M-3.6 -12.8C-1.6 -13.3 1.4 -13.3 3.4 -12.9', width: 0.9, colour: palette.roseLight },
      { kind: 'stroke', d: 'M-6 0V-16.4M6 0L8.6 -25.2M-7 -16.6H8', width: 1.6, edge: 1.2, colour: palette.chairWood },
      { kind: 'line', d: 'M-6.4 -17.1H6.6', width: 0.7, colour: palette.chairLight },
    ],
  },
]);

// ---------------------------------------------------------------------------
// The windbreak

/** Half the distance between the windbreak's poles: narrow enough to stand clear of the chair and the petals. */
export const WINDBREAK_HALF = 8.5;

export const WINDBREAK: readonly Shape[] = Object.freeze([
  {
    kind: 'path',
    d: `M${-WINDBREAK_HALF} -21Q${-WINDBREAK_HALF / 2} -23 0 -21T${WINDBREAK_HALF} -21V-6Q${WINDBREAK_HALF / 2} -8 0 -6T${-WINDBREAK_HALF} -6Z`,
    fill: palette.cream,
    edge: 1.8,
  },
  { kind: 'line', d: 'M-4 -20.5V-6.5M4 -20.5V-6.5', width: 2.2, colour: palette.roseCloth, opacity: 0.75 },
  { kind: 'stroke', d: `M${-WINDBREAK_HALF} 2V-23M${WINDBREAK_HALF} 2V-23`, width: 2.2, edge: 1.2, colour: palette.honey },
]);

// ---------------------------------------------------------------------------
// Weeds, the can, the drops

export const WEED: readonly Shape[] = Object.freeze([
  {
    kind: 'path',
    d: 'M0 2C-1 -6 -3 -10 -8 -14C-6 -9 -5 -6 -5 -4C-7 -5 -9 -5 -10 -4C-6 -2 -3 0 0 2Z',
    fill: palette.weed,
    edge: 1.6,
  },
  { kind: 'path', d: 'M0 2C1 -6 4 -9 9 -11C7 -7 6 -5 6 -3C8 -3 9 -2 10 0C6 0 3 1 0 2Z', fill: palette.weedShade, edge: 1.6 },
  { kind: 'line', d: 'M0 2C0 -6 -1 -12 1 -19', width: 1.8, colour: palette.ink },
  { kind: 'circle', cx: 1, cy: -20, r: 2.6, fill: palette.weedFlower, edge: 1.5 },
]);

export const CAN: readonly Shape[] = Object.freeze([
  { kind: 'stroke', d: 'M7 -11L16 -19', width: 2.2, edge: 1.2, colour: palette.sage },
  { kind: 'line', d: 'M-7 -15C-7 -23 3 -23 3 -15', width: 2.2, colour: palette.ink },
  { kind: 'rect', x: -10, y: -16, width: 18, height: 16, rx: 3.5, fill: palette.sage, edge: 2 },
  { kind: 'line', d: 'M-7 -12V-4', width: 2, colour: palette.sageLight },
  { kind: 'line', d: 'M14.5 -20.5L18 -17', width: 2.4, colour: palette.ink },
]);

/** The drops of a pour: water, thinly outlined. */
export const DROP = Object.freeze({ fill: palette.water, edge: 1.2 });

// ---------------------------------------------------------------------------
// Fallen petals

/** The outlines a fallen petal may have, around its middle at (0, −1.5). */
export const PETAL_OUTLINES = Object.freeze({
  /** Broad and notched at its edge, narrow where it grew. */
  notched: 'M-0.4 2C-2.8 1.2 -3.8 -1 -3.2 -3C-2.8 -4.8 -1 -5 0 -3.8C0.8 -4.8 2.6 -5.2 3.4 -3.6C4.2 -1.6 2.6 1.2 -0.4 2Z',
  /** Long, lying on its side. */
  long: 'M-4 0.4C-3.6 -2.4 0.8 -3.9 3.6 -2.4C4.6 -1.6 4 0.3 2.6 1.1C0.2 2.4 -3.2 2.2 -4 0.4Z',
  /** Cupped, its paler inside showing. */
  cupped: 'M-3.4 1.2C-4.2 -1.8 -1.8 -4.6 1.2 -4.2C3.6 -3.8 4.2 -1 3 1.2C1.6 2.5 -2.2 2.6 -3.4 1.2Z',
});

export type PetalOutline = keyof typeof PETAL_OUTLINES;

/** The fold or the inside of each outline, in a paler pink. */
const PETAL_MARKS: Readonly<Record<PetalOutline, Shape>> = Object.freeze({
  notched: { kind: 'line', d: 'M-1.8 -2.6Q-1 -3.6 -0.2 -3.2', width: 1, colour: palette.petalVein },
  long: { kind: 'line', d: 'M-2.6 -0.2Q0 -1.8 2.6 -1.2', width: 0.9, colour: palette.petalVein },
  cupped: { kind: 'path', d: 'M-2.2 0.4C-2.4 -1.6 -0.6 -3 1.4 -2.6C0 -1.6 -0.6 -0.2 -2.2 0.4Z', fill: palette.petalVein, plain: true },
});

export type PetalLook = {
  readonly outline: PetalOutline;
  /** Its size against the others. */
  readonly scale: number;
  /** How it came to lie, turned about its middle, degrees clockwise. */
  readonly turn: number;
  readonly fill: string;
};

/**
 * Each fallen petal, by its place in the row: no two alike in outline, size,
 * turn and colour, so the row reads as petals that fell and not as beads.
 */
export const PETAL_LOOKS: readonly PetalLook[] = Object.freeze([
  { outline: 'notched', scale: 0.95, turn: -16, fill: palette.petal },
  { outline: 'cupped', scale: 0.8, turn: 38, fill: palette.petalDeep },
  { outline: 'long', scale: 0.88, turn: -4, fill: palette.petalPale },
  { outline: 'notched', scale: 0.72, turn: 118, fill: palette.petalDeep },
  { outline: 'cupped', scale: 0.92, turn: -42, fill: palette.petal },
]);

/** The middle a petal turns and grows about. */
export const PETAL_MIDDLE = Object.freeze({ x: 0, y: -1.5 });

/** The petal at `index` in the row (the looks repeat should the row ever be longer). */
export function petalShapes(index: number): Shape[] {
  const look = PETAL_LOOKS[((index % PETAL_LOOKS.length) + PETAL_LOOKS.length) % PETAL_LOOKS.length];
  const { x, y } = PETAL_MIDDLE;
  return [
    {
      kind: 'group',
      transform: `translate(${x} ${y}) rotate(${look.turn}) scale(${look.scale}) translate(${-x} ${-y})`,
      edge: round(1.4 / look.scale),
      shapes: [{ kind: 'path', d: PETAL_OUTLINES[look.outline], fill: look.fill }, PETAL_MARKS[look.outline]],
    },
  ];
}
