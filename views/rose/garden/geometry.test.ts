import { describe, expect, it } from 'vitest';
import { clampCount, DROP_ZONE, dropPoints, dropRadius, inBox, onRim, petalGroundXs, rimPoint, SHELTER_ANGLE } from './geometry';

const rounded = (p: { x: number; y: number }, places = 1) => ({
  x: Math.round(p.x * 10 ** places) / 10 ** places,
  y: Math.round(p.y * 10 ** places) / 10 ** places,
});

describe('rimPoint', () => {
  it.each([
    [0, 0, { x: 180, y: 180 }],
    [90, 0, { x: 285, y: 285 }],
    [-42, 0, { x: 109.7, y: 207 }],
    [0, 40, { x: 180, y: 140 }],
    [180, 5, { x: 180, y: 395 }],
  ])('at %s lifted %s is %o', (angle, lift, point) => {
    expect(rounded(rimPoint(angle, lift))).toEqual(point);
  });
});

describe('onRim', () => {
  it('stands a prop on its rim point, turned by its angle unless told otherwise', () => {
    expect(onRim(0)).toBe('translate(180 180) rotate(0)');
    expect(onRim(22, 2, 52)).toBe('translate(220.08 185.79) rotate(52)');
  });
});

describe('the windbreak once set', () => {
  it('stands where it was dropped: its foot and its top inside the drop zone, on her windward side', () => {
    expect(inBox(rimPoint(SHELTER_ANGLE), DROP_ZONE)).toBe(true);
    expect(inBox(rimPoint(SHELTER_ANGLE, 23), DROP_ZONE)).toBe(true);
    expect(rimPoint(SHELTER_ANGLE).x).toBeLessThan(180);
  });
});

describe('the drops', () => {
  it('fall from above her, spaced down the pour', () => {
    expect(dropPoints().map((p) => rounded(p))).toEqual([
      { x: 168.8, y: 148.8 },
      { x: 171.8, y: 157.8 },
      { x: 174.8, y: 166.8 },
    ]);
  });

  it.each([
    [0, 1.5],
    [0.5, 2],
    [1, 2.5],
    [3, 2.5],
    [-1, 1.5],
  ])('at tilt %s have radius %s', (tilt, radius) => {
    expect(dropRadius(tilt)).toBe(radius);
  });
});

describe('counts shown', () => {
  it.each([
    [3, 3],
    [0, 0],
    [9, 5],
    [-2, 0],
    [2.7, 2],
    [Number.NaN, 0],
  ])('%s petals show %s', (count, shown) => {
    expect(clampCount(count, 5)).toBe(shown);
    expect(petalGroundXs(count)).toHaveLength(shown);
  });
});
