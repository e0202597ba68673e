import { expect, test } from 'vitest';
import { pour } from '../../model/care';
import { meterValue, POUR, pourCounts, pourLine, pourRate, pourTick } from './pour';

function ticks(count: number, tilt: number): number {
  let poured = 0;
  for (let i = 0; i < count; i++) poured = pourTick(poured, tilt);
  return poured;
}

test('at the button tilt the pour fills on the 60th tick and stays full', () => {
  expect(pourRate(POUR.buttonTilt)).toBeCloseTo(1.005, 12);
  expect(ticks(59, 0.55)).toBeLessThan(1);
  expect(ticks(60, 0.55)).toBe(1);
  expect(ticks(200, 0.55)).toBe(1);
});

test.each([
  [0, 0.4, 150],
  [1, 1.5, 40],
  [-3, 0.4, 150],
  [7, 1.5, 40],
  [Number.NaN, 0.4, 150],
])('tilt %s flows at %s, a full pour in %s ticks', (tilt, rate, full) => {
  expect(pourRate(tilt)).toBeCloseTo(rate, 12);
  expect(ticks(full - 1, tilt)).toBeLessThan(1);
  expect(ticks(full, tilt)).toBeCloseTo(1, 12);
});

test('only a pour above 0.01 gives care: one tick of a level can is not enough', () => {
  expect(ticks(1, 0)).toBeCloseTo(0.4 / 60, 12);
  expect(pourCounts(ticks(1, 0))).toBe(false);
  expect(pourCounts(0.01)).toBe(false);
  expect(pourCounts(0.0101)).toBe(true);
  expect(pourCounts(ticks(2, 0))).toBe(true);
  expect(pourCounts(0)).toBe(false);
});

test.each([
  [false, 0.3, 1, null],
  [true, 0.3, 0, null],
  [true, 0.3, 0.1, null],
  [true, 0.3, 0.17, 'leavesLift'],
  [true, 0.3, 1, 'leavesLift'],
  [true, 0.39, 1, 'plenty'],
])('pouring %s on %s with %s: the line says %s', (pouring, water, amount, line) => {
  expect(pourLine(pouring, pour(water, amount))).toBe(line);
});

test('the meter shows the level the pour would leave, capped at 1.2', () => {
  expect(meterValue(pour(0.3, 0.5))).toBeCloseTo(0.6, 12);
  expect(meterValue(pour(1.0, 1))).toBe(1.2);
});
