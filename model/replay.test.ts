import { describe, expect, it } from 'vitest';
import type { CareAct, CareEvent, OpenedPetal } from './records';
import { makeCareEvent } from './care';
import { replayFacts, replayLog, replayMore, replayOfFacts, roseAt, roseState, replayRules, type CareLog } from './judge';

const HOUR = 3_600_000;
const DAY = 86_400_000;
const ROSE = 'r0seKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklm';
const PAST = 'pastKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklm';
const STRANGER = 'strangerKey_abcdefghijklmnopqrstuvwxyz0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghi';
const ZONE = 'Europe/Lisbon';
const START = Date.UTC(2025, 0, 1);
const acts: readonly CareAct[] = ['water', 'weed', 'petals', 'shade'];

/** A small deterministic generator, so a failing log can be made again. */
function generator(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

/**
 * A log as a device gathers it: mostly in time order (a clock set back now and then), acts at any hour,
 * several at the same instant now and then, care under a past key (early
 * on) and a stranger's, and opened petals between.
 */
function gatheredLog(seed: number, length: number): CareLog {
  const random = generator(seed);
  const log: (CareEvent | OpenedPetal)[] = [];
  let ts = START;
  for (let i = 0; i < length; i++) {
    if (random() > 0.15) ts += Math.floor(random() * 20 * HOUR);
    // Now and then a clock set back.
    if (random() < 0.03) ts = Math.max(START, ts - Math.floor(random() * 3 * DAY));
    const roll = random();
    // A past key's care is older: it came with a rose brought back from a file.
    const to = roll < 0.1 && i < length * 0.4 ? PAST : roll < 0.15 ? STRANGER : ROSE;
    const act = acts[Math.floor(random() * acts.length)];
    if (random() < 0.05) {
      log.push({ kind: 'sentence-opened', ts, localDay: '2025-01-02', from: ROSE, messageId: 'a-petal', clientVersion: '0.1.3' });
    }
    log.push(makeCareEvent(ts, ZONE, to, to, act, '0.1.3', act === 'water' ? Math.round(random() * 100) / 100 : undefined));
  }
  return log;
}

/** The instants at which a rose is compared: her log's start, end, and after. */
function instantsOf(log: CareLog): number[] {
  const last = Math.max(START, ...log.map((record) => record.ts));
  return [START, last - 10 * 60_000, last, last + 15 * 60_000, last + 2 * DAY, last + 9 * DAY];
}

describe('a replay taken up again', () => {
  it.each([
    ['the current key alone', [ROSE]],
    ['a current and a past key', [ROSE, PAST]],
  ])('gives the rose the whole log gives, at every split that it takes (%s)', (_, keys) => {
    let taken = 0;
    for (let seed = 1; seed <= 24; seed++) {
      const log = gatheredLog(seed, 120);
      for (let split = 0; split <= log.length; split += 7) {
        const more = replayMore(replayLog(log.slice(0, split), keys, ZONE), log.slice(split), keys, ZONE);
        if (more === null) continue;
        taken++;
        for (const now of instantsOf(log)) expect(roseAt(more, now)).toEqual(roseState(log, keys, now, ZONE));
      }
    }
    expect(taken).toBeGreaterThan(100);
  });

  it('is refused where the whole log would judge differently', () => {
    const early = makeCareEvent(START + DAY, ZONE, ROSE, ROSE, 'water', '0.1.3', 0.5);
    const late = makeCareEvent(START + 3 * DAY, ZONE, ROSE, ROSE, 'water', '0.1.3', 0.5);
    const toPast = makeCareEvent(START + 4 * DAY, ZONE, PAST, PAST, 'weed', '0.1.3');
    const replayed = replayLog([late], [ROSE, PAST], ZONE);
    expect(replayMore(replayed, [early], [ROSE, PAST], ZONE)).toBeNull();
    expect(replayMore(replayed, [toPast], [ROSE, PAST], ZONE)).toBeNull();
    expect(replayMore(replayed, [late], [ROSE], ZONE)).toBeNull();
    expect(replayMore(replayed, [late], [PAST, ROSE], ZONE)).toBeNull();
    expect(replayMore(replayed, [late], [ROSE, PAST], 'UTC')).toBeNull();
    // The current key named again among the past keys: its care counts back into itself.
    expect(replayMore(replayLog([], [ROSE, ROSE], ZONE), [late], [ROSE, ROSE], ZONE)).toBeNull();
    // A stranger's care and events at the same instant as the last taken are judged as the whole log judges them.
    const same = makeCareEvent(START + 3 * DAY, ZONE, ROSE, ROSE, 'weed', '0.1.3');
    const stranger = makeCareEvent(START, ZONE, STRANGER, STRANGER, 'water', '0.1.3', 1);
    const more = replayMore(replayed, [same, stranger], [ROSE, PAST], ZONE);
    expect(more && roseAt(more, START + 3 * DAY)).toEqual(roseState([late, same, stranger], [ROSE, PAST], START + 3 * DAY, ZONE));
  });

  it('leaves the replay it started from as it was', () => {
    const log = gatheredLog(7, 60);
    const replayed = replayLog(log.slice(0, 30), [ROSE, PAST], ZONE);
    const before = replayFacts(replayed);
    replayMore(replayed, log.slice(30), [ROSE, PAST], ZONE);
    expect(replayFacts(replayed)).toEqual(before);
  });
});

describe('a replay as plain facts', () => {
  it('gives back the same rose at any instant, through a structured copy', () => {
    for (const seed of [3, 11, 19]) {
      const log = gatheredLog(seed, 200);
      const keys = [ROSE, PAST];
      const facts = structuredClone(replayFacts(replayLog(log, keys, ZONE)));
      const again = replayOfFacts(facts);
      expect(again).not.toBeNull();
      for (const now of instantsOf(log)) expect(roseAt(again!, now)).toEqual(roseState(log, keys, now, ZONE));
    }
  });

  it('is refused when made under other rules or when its lists do not match its keys', () => {
    const facts = replayFacts(replayLog(gatheredLog(5, 20), [ROSE, PAST], ZONE));
    expect(replayOfFacts({ ...facts, rules: `${replayRules} and more` })).toBeNull();
    expect(replayOfFacts({ ...facts, replays: facts.replays.slice(1) })).toBeNull();
    expect(replayOfFacts({ ...facts, keys: [], replays: [] })).toBeNull();
  });
});
