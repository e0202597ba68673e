import { expect, test } from 'vitest';
import type { RoseState } from '../../model/judge';
import { roseNumbers, waterPercent } from './numbers';

test.each([
  [1.1, '100 %'],
  [0.37, '37 %'],
  [0.125, '13 %'],
  [0.004, '0 %'],
  [0.3, '30 %'],
  [0, '0 %'],
  [-0.2, '0 %'],
  [0.995, '100 %'],
])('water %s shows as %s', (water, shown) => {
  expect(waterPercent(water)).toBe(shown);
});

test('a first visit: water 30, no days of care, resting and steady', () => {
  const first: RoseState = {
    stage: 'bud',
    drift: 0,
    mood: 'content',
    water: 0.3,
    needs: { water: true, weeds: false, petals: false, wind: false },
    daysOfCare: 0,
    warmth: 0,
    trend: 'steady',
    lastDayOfCare: null,
  };
  expect(roseNumbers(first)).toEqual([
    { term: 'Water', value: '30 %' },
    { term: 'Days of care', value: '0' },
    { term: 'Warmth', value: 'resting' },
    { term: 'How she is', value: 'steady' },
  ]);
  expect(roseNumbers({ ...first, daysOfCare: 1500, warmth: 7, trend: 'growing' }).map((row) => row.value)).toEqual([
    '30 %',
    '1500',
    '7 days this week',
    'growing',
  ]);
});
