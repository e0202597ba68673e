// Where everything stands in the garden picture, in the units of its
// 360 × 400 view box. The planet is a circle; props sit on its rim, turned by
// their rim angle (degrees, 0 at the top, positive clockwise).

export const VIEW = Object.freeze({ width: 360, height: 400 });

export const PLANET = Object.freeze({ cx: 180, cy: 285, r: 105 });

export type Point = { readonly x: number; readonly y: number };

/** An axis-aligned box, edges included. */
export type Box = { readonly left: number; readonly top: number; readonly right: number; readonly bottom: number };

const RADIANS = Math.PI / 180;

/** The rim point at `angle`, lifted `lift` units off the ground. */
export function rimPoint(angle: number, lift = 0): Point {
  const reach = PLANET.r + lift;
  return { x: PLANET.cx + reach * Math.sin(angle * RADIANS), y: PLANET.cy - reach * Math.cos(angle * RADIANS) };
}

/** A transform that stands an element's own frame (base at 0,0, up is −y) on the rim. */
export function onRim(angle: number, lift = 0, turn = angle): string {
  const { x, y } = rimPoint(angle, lift);
  return `translate(${round(x)} ${round(y)}) rotate(${turn})`;
}

function round(n: number): number {
  return Math.round(n * 100) / 100;
}

export function inBox(point: Point, box: Box): boolean {
  return point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom;
}

/** Rim angles of the props; the counts shown take the first of each list. */
export const WEED_ANGLES: readonly number[] = Object.freeze([9, -9, 15, -15]);
export const WEED_LIFT = 1;
export const PETAL_ANGLES: readonly number[] = Object.freeze([22, 26, 30, 34, 38]);
export const PETAL_LIFT = 2;
/** Fallen petals lie turned a little further than the rim. */
export const PETAL_TURN = 30;
export const WINDBREAK_ANGLE = 48;
/** Where the windbreak stands once set: on her windward side, inside the drop zone. */
export const SHELTER_ANGLE = -15;
export const CAN_ANGLE = -42;
export const CHAIR_ANGLE = 62;

/** The soil patch under the rose. */
export const SOIL = Object.freeze({ cx: 180, cy: 182, rx: 34, ry: 8 });

/** The rose's picture box: she stands on the planet's top point. */
export const ROSE = Object.freeze({ x: 156, y: 52, width: 48, height: 128 });
/** She turns away by tilting back about her bottom centre. */
export const ROSE_TURN = 4;
/**
 * The left edge of her stem's outline. She is drawn again from here rightwards
 * over the gardener, so that working beside her (pulling weeds at her foot,
 * sweeping) the gardener never hides her stem.
 */
export const ROSE_FRONT = 176.5;
/** The rose target, a little larger than her picture. */
export const ROSE_TARGET = Object.freeze({ x: 152, y: 48, width: 56, height: 132 });

/** Hit areas in each prop's own frame: x, y of the top left corner, width, height. */
export const HIT = Object.freeze({
  weed: Object.freeze({ x: -10, y: -22, width: 20, height: 26 }),
  windbreak: Object.freeze({ x: -16, y: -24, width: 32, height: 26 }),
  can: Object.freeze({ x: -14, y: -22, width: 28, height: 24 }),
});

/** Where the windbreak shades her: the rose's left side, since the wind blows from the left. */
export const DROP_ZONE: Box = Object.freeze({ left: 112, top: 110, right: 172, bottom: 200 });

/** The three drops of a pour, spaced down from a point above her. */
export function dropPoints(): readonly Point[] {
  const { x, y } = rimPoint(-6, 40);
  return [
    { x: x + 4, y: y + 8 },
    { x: x + 7, y: y + 17 },
    { x: x + 10, y: y + 26 },
  ];
}

/** A drop's radius at the pour's tilt. */
export function dropRadius(tilt: number): number {
  return 1.5 + Math.min(1, Math.max(0, tilt));
}

/** Heights of the three gust lines across the upper sky. */
export const GUST_HEIGHTS: readonly number[] = Object.freeze([70, 95, 120]);

/** A gentle wave from (10, h) through (90, h) to (160, h − 6). */
export function gustPath(h: number): string {
  return `M10 ${h} Q50 ${h - 8} 90 ${h} T160 ${h - 6}`;
}

/** The x of each shown petal where it touches the ground, for the sweep rule. */
export function petalGroundXs(count: number): readonly number[] {
  return PETAL_ANGLES.slice(0, clampCount(count, PETAL_ANGLES.length)).map((angle) => rimPoint(angle).x);
}

/** A count shown on the planet: a whole number from 0 to the places there are. */
export function clampCount(count: number, places: number): number {
  if (!Number.isFinite(count)) return 0;
  return Math.min(places, Math.max(0, Math.floor(count)));
}
