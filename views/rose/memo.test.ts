import { expect, test, vi } from 'vitest';
import { lastCall } from './memo';

test('calls again only when an argument changes by identity', () => {
  const run = vi.fn((list: readonly number[], n: number) => list.length + n);
  const remembered = lastCall(run);
  const list = [1, 2];
  expect([remembered(list, 1), remembered(list, 1)]).toEqual([3, 3]);
  expect(run).toHaveBeenCalledTimes(1);
  expect(remembered([1, 2], 1)).toBe(3);
  expect(remembered([1, 2], 1)).toBe(3);
  expect(remembered(list, Number.NaN)).toBeNaN();
  expect(remembered(list, Number.NaN)).toBeNaN();
  expect(run).toHaveBeenCalledTimes(4);
});
