import { describe, expect, it } from 'vitest';
import type { OpenedPetal } from './records';
import {
  firstOpenedPerDay,
  makeOpenedPetal,
  mergeOpenedPetals,
  openedPetalKey,
  petalChoice,
  sentenceOrder,
} from './petals';
import type { Sentence } from './petals';
import { atWallClock } from './testing/wall-clock';

const ZONE = 'Europe/Prague';
const ME = 'k'.repeat(43) + 'A'.repeat(44);
const PAST = 'p'.repeat(87);
const STRANGER = 's'.repeat(87);

function sentence(id: string, verifiedAt: string, use: string[] = ['sunset']): Sentence {
  return {
    id,
    use,
    source: { verifiedAt, work: 'A Work', author: 'An Author', translation: '' },
    text: { en: `The words of ${id}.` },
  };
}

/** A petal opened at a local time in Prague. */
function opened(at: string, messageId: string, from = ME): OpenedPetal {
  return makeOpenedPetal(atWallClock(at, ZONE), ZONE, from, messageId, '0.1.3');
}

const a = sentence('a', '2025-01-02');
const b = sentence('b', '2025-01-01');
const c = sentence('c', '2025-01-03');

describe('sentenceOrder', () => {
  it.each([
    { name: 'earlier verified first', list: [a, b], want: ['b', 'a'] },
    { name: 'not for sunset, never offered', list: [a, sentence('x', '2024-01-01', ['letter']), b], want: ['b', 'a'] },
    { name: 'a second sentence with a seen id is ignored', list: [a, sentence('a', '2024-01-01'), b], want: ['b', 'a'] },
    { name: 'no sentences', list: [], want: [] },
    { name: 'use with sunset among others', list: [sentence('y', '2025-01-05', ['letter', 'sunset'])], want: ['y'] },
  ])('$name', ({ list, want }) => {
    expect(sentenceOrder(list)).toEqual(want);
  });

  it('orders sentences of one day the same whatever order they come in', () => {
    const sameDay = ['m', 'n', 'o', 'p', 'q', 'r', 's', 't'].map((id) => sentence(id, '2025-02-01'));
    const order = sentenceOrder(sameDay);
    expect([...order].sort()).toEqual(['m', 'n', 'o', 'p', 'q', 'r', 's', 't']);
    expect(sentenceOrder([...sameDay].reverse())).toEqual(order);
    expect(sentenceOrder([sameDay[3], ...sameDay.slice(5), ...sameDay.slice(0, 3), sameDay[4]])).toEqual(order);
  });
});

describe('firstOpenedPerDay', () => {
  it('keeps the first petal of each day by time, for any of the keys', () => {
    const dayOneLate = opened('2025-03-01 20:00', 'b');
    const dayOneEarly = opened('2025-03-01 19:00', 'a');
    const dayTwo = opened('2025-03-02 21:00', 'c', PAST);
    const strangers = opened('2025-03-03 21:00', 'a', STRANGER);
    expect(firstOpenedPerDay([dayTwo, dayOneLate, strangers, dayOneEarly], [ME, PAST])).toEqual([dayOneEarly, dayTwo]);
    expect(firstOpenedPerDay([dayTwo, dayOneLate, dayOneEarly], ME)).toEqual([dayOneEarly]);
  });

  it('keeps list order between petals of equal time', () => {
    const first = opened('2025-03-01 19:00', 'a');
    const second = { ...first, messageId: 'b' };
    expect(firstOpenedPerDay([first, second], ME)).toEqual([first]);
    expect(firstOpenedPerDay([second, first], ME)).toEqual([second]);
  });
});

describe('petalChoice', () => {
  const cases: {
    name: string;
    sentences: Sentence[];
    petals: OpenedPetal[];
    keys?: string | string[];
    now: string;
    want: unknown;
  }[] = [
    { name: 'no sentences, nothing opened today', sentences: [], petals: [], now: '2025-03-05 20:00', want: { kind: 'none' } },
    {
      name: 'no sentences, a petal opened today (brought back from a file)',
      sentences: [],
      petals: [opened('2025-03-05 19:00', 'gone'), opened('2025-03-04 19:00', 'older')],
      now: '2025-03-05 20:00',
      want: { kind: 'open', id: 'gone', remembered: null },
    },
    {
      name: 'nothing opened yet: the first in order',
      sentences: [a, b, c],
      petals: [],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'b' },
    },
    {
      name: 'the day after opening it: the second',
      sentences: [a, b, c],
      petals: [opened('2025-03-04 21:00', 'b')],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'a' },
    },
    {
      name: 'only the first petal of a day counts',
      sentences: [a, b, c],
      petals: [opened('2025-03-04 22:00', 'a'), opened('2025-03-04 21:00', 'b')],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'a' },
    },
    {
      name: 'all opened: the one whose latest first opening is oldest comes back',
      sentences: [a, b, c],
      petals: [
        opened('2025-03-01 21:00', 'b'),
        opened('2025-03-02 21:00', 'a'),
        opened('2025-03-03 21:00', 'c'),
        opened('2025-03-04 21:00', 'b'),
      ],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'a' },
    },
    {
      name: 'all opened at equal times: the earlier in order wins',
      sentences: [a, b],
      petals: [
        { ...opened('2025-03-02 21:00', 'a'), localDay: '2025-03-02' },
        { ...opened('2025-03-02 21:00', 'b'), localDay: '2025-03-01' },
      ],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'b' },
    },
    {
      name: 'opened under a past key counts for the current rose',
      sentences: [a, b],
      petals: [opened('2025-03-04 21:00', 'b', PAST)],
      keys: [ME, PAST],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'a' },
    },
    {
      name: 'opened by a key that is not the rose’s does not count',
      sentences: [a, b],
      petals: [opened('2025-03-04 21:00', 'b', STRANGER), opened('2025-03-05 19:00', 'a', STRANGER)],
      now: '2025-03-05 20:00',
      want: { kind: 'folded', id: 'b' },
    },
    {
      name: 'opened today, last earlier opening 3 days ago: recalled',
      sentences: [a, b],
      petals: [opened('2025-03-02 21:00', 'b'), opened('2025-03-05 21:00', 'a')],
      now: '2025-03-05 22:00',
      want: { kind: 'open', id: 'a', remembered: 'b' },
    },
    {
      name: 'opened today, last earlier opening 4 days ago: nothing recalled',
      sentences: [a, b],
      petals: [opened('2025-03-01 21:00', 'b'), opened('2025-03-05 21:00', 'a')],
      now: '2025-03-05 22:00',
      want: { kind: 'open', id: 'a', remembered: null },
    },
    {
      name: 'an earlier sentence equal to today’s is never recalled',
      sentences: [a, b],
      petals: [opened('2025-03-04 21:00', 'a'), opened('2025-03-05 21:00', 'a')],
      now: '2025-03-05 22:00',
      want: { kind: 'open', id: 'a', remembered: null },
    },
    {
      name: 'an earlier sentence no longer offered is never recalled',
      sentences: [a, b],
      petals: [opened('2025-03-04 21:00', 'gone'), opened('2025-03-05 21:00', 'a')],
      now: '2025-03-05 22:00',
      want: { kind: 'open', id: 'a', remembered: null },
    },
    {
      name: 'the reach counts from the last earlier day, not from each one',
      sentences: [a, b, c],
      petals: [opened('2025-02-01 21:00', 'b'), opened('2025-03-04 21:00', 'a'), opened('2025-03-05 21:00', 'a')],
      now: '2025-03-05 22:00',
      want: { kind: 'open', id: 'a', remembered: 'b' },
    },
    {
      name: 'a second petal opened today does not change today’s',
      sentences: [a, b, c],
      petals: [opened('2025-03-05 21:00', 'c'), opened('2025-03-05 21:30', 'a')],
      now: '2025-03-05 22:00',
      want: { kind: 'open', id: 'c', remembered: null },
    },
  ];

  it.each(cases)('$name', ({ sentences, petals, keys, now, want }) => {
    expect(petalChoice(sentences, petals, keys ?? ME, atWallClock(now, ZONE), ZONE)).toEqual(want);
  });

  it('recalls one of the earlier sentences, the same on every call, and not always the same one', () => {
    const sentences = [a, b, c, sentence('d', '2025-01-04')];
    const picks = new Set<string | null>();
    for (let day = 12; day <= 30; day++) {
      const petals = [
        opened(`2025-03-0${day % 2 === 0 ? 1 : 2} 21:00`, 'b'),
        opened(`2025-03-${day - 1} 21:00`, 'c'),
        opened(`2025-03-${day - 2} 21:00`, 'd'),
        opened(`2025-03-${day} 21:00`, 'a'),
      ];
      const now = atWallClock(`2025-03-${day} 22:00`, ZONE);
      const choice = petalChoice(sentences, petals, ME, now, ZONE);
      expect(choice.kind).toBe('open');
      if (choice.kind !== 'open') continue;
      expect(['b', 'c', 'd']).toContain(choice.remembered);
      expect(petalChoice(sentences, [...petals].reverse(), ME, now, ZONE)).toEqual(choice);
      picks.add(choice.remembered);
    }
    expect(picks.size).toBeGreaterThan(1);
  });

  it('reads today in the time zone it is given', () => {
    const petals = [opened('2025-03-05 21:00', 'a')];
    // 2025-03-05 23:30 in Prague is already 2025-03-06 in Tokyo.
    const now = atWallClock('2025-03-05 23:30', ZONE);
    expect(petalChoice([a, b], petals, ME, now, ZONE)).toEqual({ kind: 'open', id: 'a', remembered: null });
    expect(petalChoice([a, b], petals, ME, now, 'Asia/Tokyo')).toEqual({ kind: 'folded', id: 'b' });
  });

  it('fails as localDay does for a bad now or zone', () => {
    expect(() => petalChoice([a], [], ME, NaN, ZONE)).toThrow('localDay: epochMs must be a finite number, got NaN');
    expect(() => petalChoice([a], [], ME, 0, 'Nowhere/Atall')).toThrow(RangeError);
  });
});

describe('makeOpenedPetal', () => {
  it('writes the members in record order', () => {
    const petal = makeOpenedPetal(Date.UTC(2025, 2, 5, 20), ZONE, ME, 'a', '0.1.3');
    expect(JSON.stringify(petal)).toBe(
      `{"kind":"sentence-opened","ts":${Date.UTC(2025, 2, 5, 20)},"localDay":"2025-03-05","from":"${ME}","messageId":"a","clientVersion":"0.1.3"}`,
    );
  });

  it.each([
    { now: 1741204800000.5, ts: 1741204800001 },
    { now: 1741204800000.499, ts: 1741204800000 },
    { now: 1741204800000.7, ts: 1741204800001 },
  ])('rounds $now to $ts, halves up', ({ now, ts }) => {
    expect(makeOpenedPetal(now, ZONE, ME, 'a', '0.1.3').ts).toBe(ts);
  });

  it('takes the day from the unrounded instant', () => {
    const petal = makeOpenedPetal(Date.UTC(2025, 0, 2) - 0.4, 'UTC', ME, 'a', '0.1.3');
    expect(petal.ts).toBe(Date.UTC(2025, 0, 2));
    expect(petal.localDay).toBe('2025-01-01');
  });

  it('fails as localDay does for a bad now or zone', () => {
    expect(() => makeOpenedPetal(Infinity, ZONE, ME, 'a', '0.1.3')).toThrow(
      'localDay: epochMs must be a finite number, got Infinity',
    );
    expect(() => makeOpenedPetal(0, 'Nowhere/Atall', ME, 'a', '0.1.3')).toThrow(RangeError);
  });
});

describe('openedPetalKey', () => {
  it('joins ts, giver and sentence', () => {
    expect(openedPetalKey(opened('2025-03-05 21:00', 'a'))).toBe(`${Date.UTC(2025, 2, 5, 20)}|${ME}|a`);
    expect(openedPetalKey({ ...opened('2025-03-05 21:00', 'a'), ts: 0 })).toBe(`0|${ME}|a`);
  });
});

describe('mergeOpenedPetals', () => {
  const p1 = opened('2025-03-01 21:00', 'a');
  const p2 = opened('2025-03-02 21:00', 'b');
  const p3 = opened('2025-03-03 21:00', 'c');
  const p4 = opened('2025-03-04 21:00', 'a', PAST);

  it.each([
    { name: 'new petals in arrival order', held: [p1], arriving: [p3, p2], want: [p3, p2] },
    { name: 'an arriving petal already held yields nothing', held: [p1, p2], arriving: [p2], want: [] },
    { name: 'the same petal twice comes out once', held: [], arriving: [p2, p3, p2], want: [p2, p3] },
    { name: 'a copy equal by key counts as held', held: [p1], arriving: [{ ...p1, localDay: '2025-03-02' }], want: [] },
    { name: 'another giver at the same time is new', held: [p1], arriving: [{ ...p1, from: PAST }], want: [{ ...p1, from: PAST }] },
    { name: 'nothing arriving', held: [p1], arriving: [], want: [] },
  ])('$name', ({ held, arriving, want }) => {
    const heldBefore = [...held];
    expect(mergeOpenedPetals(held, arriving)).toEqual(want);
    expect(held).toEqual(heldBefore);
  });

  it('is idempotent and keeps arrival order, for every split of a list', () => {
    const all = [p1, p2, p3, p4, p2, p1];
    for (let cut = 0; cut <= all.length; cut++) {
      const held = all.slice(0, cut);
      const arriving = all.slice(cut).concat(all.slice(0, 2));
      const fresh = mergeOpenedPetals(held, arriving);
      // Merging the result in again brings nothing more.
      expect(mergeOpenedPetals([...held, ...fresh], arriving)).toEqual([]);
      // The fresh petals are a subsequence of the arriving ones, each key once.
      const positions = fresh.map((petal) => arriving.indexOf(petal));
      expect(positions).toEqual([...positions].sort((x, y) => x - y));
      const keys = [...held, ...fresh].map(openedPetalKey);
      expect(new Set(keys).size).toBe(new Set(all.map(openedPetalKey)).size);
    }
  });
});
