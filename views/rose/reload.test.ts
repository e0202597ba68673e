import { expect, test } from 'vitest';
import { makeCareEvent } from '../../model/care';
import { makeOpenedPetal } from '../../model/petals';
import { mergeReloaded } from './reload';

const me = 'm'.repeat(43);
const zone = 'Europe/Prague';
const water = (ts: number, amount: number) => makeCareEvent(ts, zone, me, me, 'water', '0.1.3', amount);
const weed = (ts: number) => makeCareEvent(ts, zone, me, me, 'weed', '0.1.3');
const petal = (ts: number, id: string) => makeOpenedPetal(ts, zone, me, id, '0.1.3');

test('what was read comes first; what only this page holds stays after it, each once', () => {
  const kept = water(1000, 0.5);
  const notKept = weed(2000);
  const otherPage = water(3000, 1);
  const merged = mergeReloaded(
    { care: [kept, notKept, notKept], opened: [petal(10, 'a'), petal(20, 'b')], pastKeys: ['p1', 'p2'] },
    { care: [kept, otherPage], opened: [petal(20, 'b'), petal(30, 'c')], pastKeys: ['p3', 'p1'] },
  );
  expect(merged.care).toEqual([kept, otherPage, notKept]);
  expect(merged.opened).toEqual([petal(20, 'b'), petal(30, 'c'), petal(10, 'a')]);
  expect(merged.pastKeys).toEqual(['p3', 'p1', 'p2']);
});

test('care that differs only in amount is other care', () => {
  const merged = mergeReloaded({ care: [water(1000, 0.5)], opened: [], pastKeys: [] }, { care: [water(1000, 0.4)], opened: [], pastKeys: [] });
  expect(merged.care.map((event) => event.amount)).toEqual([0.4, 0.5]);
});
