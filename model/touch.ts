// The rose's reply to a touch: fond to a calm touch (blushing the first
// time), thorns to a rush, after which she rests and ignores touches.

import type { Instant } from './calendar';

export const TOUCH = Object.freeze({
  /** Touches within `rushMs` that make a rush. */
  rushCount: 3,
  rushMs: 2000,
  /** A touch this soon after the last counted one is the same touch. */
  sameMs: 250,
  /** How long she rests after her thorns; also how long a reply is shown. */
  restMs: 4000,
});

export type TouchState = {
  /** Counted touches of the current run, oldest first, at most `rushCount`. */
  readonly recent: readonly Instant[];
  /** End of the rest after thorns; 0 when not resting. */
  readonly restUntil: Instant;
  /** She has blushed once already. */
  readonly blushed: boolean;
};

export type TouchReply =
  | { readonly kind: 'nothing' }
  | { readonly kind: 'thorns' }
  | { readonly kind: 'fond'; readonly blush: boolean };

export type TouchResult = { readonly reply: TouchReply; readonly state: TouchState };

/** A fresh touch state: the first fond reply from it blushes. */
export function initialTouchState(): TouchState {
  return { recent: [], restUntil: 0, blushed: false };
}

const NOTHING: TouchReply = Object.freeze({ kind: 'nothing' });

/** The reply to a touch at `now` and the state after it. */
export function touchReaction(state: TouchState, now: Instant): TouchResult {
  // A rest end further ahead than a whole rest comes only from a clock set
  // back, and does not count as resting.
  if (now < state.restUntil && state.restUntil - now <= TOUCH.restMs) {
    return { reply: NOTHING, state };
  }

  const recent = state.recent;
  if (recent.length > 0) {
    const since = now - recent[recent.length - 1];
    if (since >= 0 && since < TOUCH.sameMs) return { reply: NOTHING, state };
  }

  // Touches the clock now places in the future are dropped from the run.
  const run = recent.filter((instant) => now - instant >= 0 && now - instant < TOUCH.rushMs);
  run.push(now);
  const counted = run.slice(-TOUCH.rushCount);

  if (counted.length >= TOUCH.rushCount) {
    return {
      reply: { kind: 'thorns' },
      state: { recent: [], restUntil: now + TOUCH.restMs, blushed: state.blushed },
    };
  }
  return {
    reply: { kind: 'fond', blush: !state.blushed },
    state: { recent: counted, restUntil: 0, blushed: true },
  };
}
