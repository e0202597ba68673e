import { describe, expect, it } from 'vitest';
import { petalGroundXs } from './geometry';
import { GESTURE, inDropZone, isPull, isSweep, pathLength, roseGesture, tiltOf, type Sample } from './gestures';

/** Samples along straight steps through the given points, spread evenly over `ms`. */
function path(points: readonly (readonly [number, number])[], ms: number): Sample[] {
  return points.map(([x, y], i) => ({ x, y, t: 1000 + (points.length === 1 ? 0 : (ms * i) / (points.length - 1)) }));
}

describe('GESTURE', () => {
  it('holds the gesture constants and cannot be changed', () => {
    expect(GESTURE).toEqual({
      tiltStart: 12,
      tiltFull: 140,
      pullUp: 48,
      pullMs: 2000,
      sweepAcross: 110,
      sweepDrift: 70,
      strokeTravel: 30,
      strokeMs: 220,
      tapTravel: 10,
    });
    expect(Object.isFrozen(GESTURE)).toBe(true);
  });
});

describe('tiltOf', () => {
  const pressed = { x: 110, y: 200 };
  it.each([
    ['76 to the right', 186, 200, 0.5],
    ['76 to the left', 34, 200, 0.5],
    ['12 sideways', 122, 200, 0],
    ['a little sideways', 115, 200, 0],
    ['just past 12', 122 + 1.28, 200, 0.01],
    ['140 sideways', 250, 200, 1],
    ['200 sideways', -90, 200, 1],
    ['straight up', 110, 60, 0],
    ['76 sideways and far down', 186, 390, 0.5],
  ])('%s gives %s', (_, x, y, tilt) => {
    expect(tiltOf(pressed, { x, y })).toBeCloseTo(tilt, 10);
  });
});

describe('pathLength', () => {
  it('adds the straight steps between samples', () => {
    expect(pathLength(path([[0, 0], [3, 4], [3, 10]], 10))).toBe(11);
    expect(pathLength(path([[5, 5]], 0))).toBe(0);
    expect(pathLength([])).toBe(0);
  });
});

describe('roseGesture', () => {
  it.each([
    ['a tap that wanders 5 units', path([[180, 100], [183, 104], [180, 100]], 120), 'tap'],
    ['a press that does not move, held long', path([[180, 100], [180, 100]], 3000), 'tap'],
    ['a tap of exactly 10', path([[180, 100], [190, 100]], 50), 'tap'],
    ['a 50-unit stroke over 300 ms', path([[160, 100], [185, 100], [210, 100]], 300), 'stroke'],
    ['a 30-unit stroke over 220 ms', path([[170, 100], [200, 100]], 220), 'stroke'],
    ['a 50-unit flick in 100 ms', path([[160, 100], [210, 100]], 100), 'none'],
    ['a 20-unit move', path([[170, 100], [190, 100]], 400), 'none'],
    ['a 29-unit move, slowly', path([[170, 100], [199, 100]], 900), 'none'],
    ['a stroke that ends where it began', path([[180, 100], [200, 100], [180, 100]], 500), 'stroke'],
  ] as const)('%s is %s', (_, samples, kind) => {
    expect(roseGesture(samples)).toBe(kind);
  });

  it('makes nothing of no samples', () => {
    expect(roseGesture([])).toBe('none');
  });
});

describe('isPull', () => {
  it.each([
    ['a rise of 60 in 1 s with 20 sideways', path([[190, 180], [200, 150], [210, 120]], 1000), true],
    ['a rise of exactly 48, as far sideways, in 2 s', path([[190, 180], [238, 132]], 2000), true],
    ['a rise of 40', path([[190, 180], [190, 140]], 500), false],
    ['a rise of 60 with 70 sideways', path([[190, 180], [260, 120]], 500), false],
    ['a rise of 60 over 2.5 s', path([[190, 180], [190, 120]], 2500), false],
    ['a swipe down', path([[190, 180], [190, 240]], 300), false],
    ['a rise that comes back down', path([[190, 180], [190, 100], [190, 170]], 300), false],
  ] as const)('%s: %s', (_, samples, pulled) => {
    expect(isPull(samples)).toBe(pulled);
  });
});

describe('isSweep', () => {
  const three = petalGroundXs(3);

  it('takes the petals from about 219 to 233 for three', () => {
    expect(three.map((x) => Math.round(x * 10) / 10)).toEqual([219.3, 226, 232.5]);
  });

  it.each([
    ['a level sweep from 150 to 270', [[150, 180], [210, 182], [270, 185]], true],
    ['the same from right to left', [[270, 185], [210, 182], [150, 180]], true],
    ['a sweep from 150 to 225', [[150, 180], [225, 180]], false],
    ['a sweep from 120 to 240 that dips 80', [[120, 150], [180, 230], [240, 160]], false],
    ['a sweep from 120 to 240 that dips 70', [[120, 150], [180, 220], [240, 160]], true],
    ['110 across but short of the first petal', [[225, 180], [335, 180]], false],
    ['a single point', [[150, 180]], false],
  ] as const)('%s: %s', (_, points, swept) => {
    expect(isSweep(path(points, 600), three)).toBe(swept);
  });

  it('needs the whole row of five', () => {
    const five = petalGroundXs(5);
    expect(five.map((x) => Math.round(x * 10) / 10)).toEqual([219.3, 226, 232.5, 238.7, 244.6]);
    expect(isSweep(path([[130, 180], [240, 180]], 400), five)).toBe(false);
    expect(isSweep(path([[130, 180], [245, 180]], 400), five)).toBe(true);
  });

  it('finds nothing to sweep without petals', () => {
    expect(isSweep(path([[0, 180], [360, 180]], 400), [])).toBe(false);
  });
});

describe('inDropZone', () => {
  it.each([
    [140, 150, true],
    [180, 150, false],
    [112, 110, true],
    [172, 200, true],
    [111.9, 150, false],
    [140, 200.1, false],
  ])('(%s, %s): %s', (x, y, inside) => {
    expect(inDropZone({ x, y })).toBe(inside);
  });
});
