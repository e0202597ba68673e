import { describe, expect, it } from 'vitest';
import { TOUCH, initialTouchState, touchReaction, type TouchReply, type TouchState } from './touch';

const nothing: TouchReply = { kind: 'nothing' };
const thorns: TouchReply = { kind: 'thorns' };
const fond = (blush: boolean): TouchReply => ({ kind: 'fond', blush });

/** Touches the rose at each instant in turn, from a fresh state. */
function touchAll(instants: number[]): { replies: TouchReply[]; state: TouchState } {
  let state = initialTouchState();
  const replies: TouchReply[] = [];
  for (const now of instants) {
    const result = touchReaction(state, now);
    replies.push(result.reply);
    state = result.state;
  }
  return { replies, state };
}

describe('TOUCH', () => {
  it('holds the touch constants', () => {
    expect(TOUCH).toEqual({ rushCount: 3, rushMs: 2000, sameMs: 250, restMs: 4000 });
  });
});

describe('initialTouchState', () => {
  it('starts with no run, no rest and no blush yet', () => {
    expect(initialTouchState()).toEqual({ recent: [], restUntil: 0, blushed: false });
  });

  it('gives a fresh state each time', () => {
    expect(initialTouchState()).not.toBe(initialTouchState());
  });
});

describe('touchReaction', () => {
  it.each([
    {
      name: 'a rush brings thorns, then rest, then a new run',
      touches: [0, 300, 600, 1000, 4599, 4600],
      replies: [fond(true), fond(false), thorns, nothing, nothing, fond(false)],
      state: { recent: [4600], restUntil: 0, blushed: true },
    },
    {
      name: 'a touch within 250 ms is the same touch and is not counted',
      touches: [0, 100, 350],
      replies: [fond(true), nothing, fond(false)],
      state: { recent: [0, 350], restUntil: 0, blushed: true },
    },
    {
      name: 'a touch exactly 250 ms later counts',
      touches: [0, 250, 500],
      replies: [fond(true), fond(false), thorns],
      state: { recent: [], restUntil: 4500, blushed: true },
    },
    {
      name: 'touches that have left the 2000 ms window do not count',
      touches: [0, 1000, 2100],
      replies: [fond(true), fond(false), fond(false)],
      state: { recent: [1000, 2100], restUntil: 0, blushed: true },
    },
    {
      name: 'a touch exactly 2000 ms after the first has left it',
      touches: [0, 1000, 2000],
      replies: [fond(true), fond(false), fond(false)],
      state: { recent: [1000, 2000], restUntil: 0, blushed: true },
    },
    {
      name: 'a clock set back drops the future touches from the run',
      touches: [10_000, 10_500, 9_000],
      replies: [fond(true), fond(false), fond(false)],
      state: { recent: [9_000], restUntil: 0, blushed: true },
    },
    {
      name: 'a slow hand is answered fondly every time',
      touches: [0, 3000, 6000, 9000],
      replies: [fond(true), fond(false), fond(false), fond(false)],
      state: { recent: [9000], restUntil: 0, blushed: true },
    },
    {
      name: 'thorns keep the blush spent',
      touches: [0, 300, 600, 5000],
      replies: [fond(true), fond(false), thorns, fond(false)],
      state: { recent: [5000], restUntil: 0, blushed: true },
    },
  ])('$name', ({ touches, replies, state }) => {
    const result = touchAll(touches);
    expect(result.replies).toEqual(replies);
    expect(result.state).toEqual(state);
  });

  it('rests until 4600 after the thorns at 600', () => {
    const { state } = touchAll([0, 300, 600]);
    expect(state).toEqual({ recent: [], restUntil: 4600, blushed: true });
  });

  it('keeps the state unchanged when it does not answer', () => {
    const resting = touchAll([0, 300, 600]).state;
    const during = touchReaction(resting, 1000);
    expect(during.reply).toEqual(nothing);
    expect(during.state).toEqual(resting);

    const run = touchAll([0]).state;
    const same = touchReaction(run, 249);
    expect(same.reply).toEqual(nothing);
    expect(same.state).toEqual(run);
  });

  it('does not count a rest that ends more than a rest ahead as resting', () => {
    // Only a clock set back can leave a rest end this far ahead.
    const state: TouchState = { recent: [], restUntil: 20_000, blushed: true };
    expect(touchReaction(state, 15_999).reply).toEqual(fond(false));
    expect(touchReaction(state, 16_000).reply).toEqual(nothing);
  });

  it('holds at most three touches in a run', () => {
    const state: TouchState = { recent: [100, 200, 300, 400], restUntil: 0, blushed: true };
    const result = touchReaction(state, 1000);
    expect(result.reply).toEqual(thorns);
    const calm: TouchState = { recent: [100], restUntil: 0, blushed: false };
    expect(touchReaction(calm, 5000).state.recent).toEqual([5000]);
  });

  it('does not change the state it is given', () => {
    const state: TouchState = { recent: [0, 300], restUntil: 0, blushed: true };
    const copy = structuredClone(state);
    touchReaction(state, 600);
    touchReaction(state, 700);
    expect(state).toEqual(copy);
  });
});
