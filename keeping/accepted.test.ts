// Whatever the checks accept, the rules can judge: records at the edges of
// every member they may hold (ts, localDay, amount) go through the rose state,
// the judgement, the petal choice and the invitations without an error. One
// accepted record that makes the rules throw would break the garden on every
// load, since the store keeps it for good.

import { describe, expect, it } from 'vitest';
import { KeyChances } from '../model/care';
import { inInvitationWindow, lightOfDay, nextInvitation, nextSunEvent } from '../model/invitations';
import { judgeAll, roseState } from '../model/judge';
import { petalChoice, type Sentence } from '../model/petals';
import type { CareAct, CareEvent, OpenedPetal, SunsetPlace } from '../model/records';
import { LAST_INSTANT } from '../model/time';
import { asCareEvent, asOpenedPetal, asSunsetPlace } from './checks';

// The edges of ts are the check's own: the candidates past the last instant
// dates hold are offered too, and the rules must cope with whatever passes.
const tsCandidates = [0, 1, Date.UTC(2025, 5, 21, 12), LAST_INSTANT - 1, LAST_INSTANT, LAST_INSTANT + 1, 2 ** 53 - 1];
const dayEdges = ['0000-00-00', '0000-01-01', '1969-12-31', '2024-02-29', '2025-02-30', '2025-13-45', '9999-12-31', '9999-99-99'];
const amountEdges = [0, Number.MIN_VALUE, 0.5, 1 - Number.EPSILON / 2, 1];
const acts: readonly CareAct[] = ['water', 'shade', 'weed', 'petals'];
const zones = ['UTC', 'Pacific/Kiritimati', 'Pacific/Pago_Pago', 'America/Los_Angeles'];
const nows = [0, Date.UTC(2025, 5, 21, 19, 30), Date.UTC(9999, 11, 20)];

/**
 * A key on which the day has wind, weeds and petals, so that every act of
 * care on that day reaches the rule that judges it (the shade rule reads
 * the event's clock only on a wind day).
 */
function keyWithEveryNeed(day: string): string {
  for (let i = 0; ; i++) {
    const key = `edge${String(i).padStart(40, '0')}`;
    const chances = new KeyChances(key);
    if (chances.wind(day) !== null && chances.weeds(day) && chances.petals(day)) return key;
  }
}

const keys = dayEdges.map(keyWithEveryNeed);

function accepted<T>(check: (value: unknown) => T | undefined, value: unknown): T {
  const record = check(value);
  expect(record, JSON.stringify(value)).toBeDefined();
  return record as T;
}

/** The candidate times the care-event check lets through. */
const tsEdges = tsCandidates.filter((ts) => asCareEvent({ kind: 'care', ts, localDay: '2025-01-01', from: 'k'.repeat(32), to: 'k'.repeat(32), act: 'weed', trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' }) !== undefined);

/** Every edge combination for every act, each given to the key whose needs fall on its day. */
const careLog: CareEvent[] = [];
for (const [d, localDay] of dayEdges.entries()) {
  for (const ts of tsEdges) {
    for (const act of acts) {
      for (const amount of act === 'water' ? amountEdges : [undefined]) {
        const raw = { kind: 'care', ts, localDay, from: keys[d], to: keys[d], act, trace: 'petal:rose', messageId: null, clientVersion: '0.1.3', amount };
        if (amount === undefined) delete raw.amount;
        careLog.push(accepted(asCareEvent, raw));
      }
    }
  }
}

const sentences: Sentence[] = ['first-light', 'second-light', 'third-light'].map((id, i) => ({
  id,
  use: ['sunset'],
  source: { verifiedAt: dayEdges[i * 3], work: 'A Work', author: 'An Author', translation: '' },
  text: { en: `The words of ${id}.` },
}));

const opened: OpenedPetal[] = [];
for (const [d, localDay] of dayEdges.entries()) {
  for (const [t, ts] of tsCandidates.entries()) {
    const messageId = sentences[(d + t) % sentences.length].id;
    const petal = asOpenedPetal({ kind: 'sentence-opened', ts, localDay, from: keys[d], messageId, clientVersion: '0.1.3' });
    if (petal !== undefined) opened.push(petal);
  }
}

/** Towns at the edges of latitude and longitude, each in a zone the platform knows. */
const towns = [
  { lat: 90, lon: 180, timeZone: 'Pacific/Kiritimati' },
  { lat: -90, lon: -180, timeZone: 'Pacific/Pago_Pago' },
  { lat: 0, lon: 0, timeZone: 'UTC' },
  { lat: 69.64, lon: 18.99, timeZone: 'Europe/Oslo' },
].map((town) => {
  const place = accepted<SunsetPlace>(asSunsetPlace, { kind: 'town', town: { name: 'Edge', region: '', country: '', ...town } });
  if (place.kind !== 'town') throw new Error('a town place was expected');
  return place.town;
});

describe('records the checks accept', () => {
  it('reach the last instant dates hold and go no further', () => {
    expect(tsEdges).toEqual(tsCandidates.slice(0, 5));
  });

  it.each(zones)('never make the rose state, the judgement or the petal choice throw, in %s', (zone) => {
    for (const now of nows) {
      for (const key of keys) {
        const others = keys.filter((other) => other !== key);
        expect(() => roseState(careLog, [key, ...others], now, zone)).not.toThrow();
        expect(() => judgeAll(careLog, [key, ...others], zone)).not.toThrow();
        expect(() => petalChoice(sentences, opened, [key, ...others], now, zone)).not.toThrow();
      }
      // One record alone, so no other record can hide a fault behind an earlier outcome.
      for (const event of careLog) {
        expect(() => roseState([event], event.to, now, zone)).not.toThrow();
        expect(() => judgeAll([event], event.to, zone)).not.toThrow();
      }
      for (const petal of opened) {
        expect(() => petalChoice(sentences, [petal], petal.from, now, zone)).not.toThrow();
      }
    }
  });

  it('stop where the shade rule would begin to throw: one millisecond past the last instant', () => {
    const shade = careLog.find((event) => event.ts === LAST_INSTANT && event.act === 'shade') as CareEvent;
    expect(() => judgeAll([shade], shade.to, 'UTC')).not.toThrow();
    expect(() => judgeAll([{ ...shade, ts: LAST_INSTANT + 1 }], shade.to, 'UTC')).toThrow(RangeError);
    expect(asCareEvent({ ...shade, ts: LAST_INSTANT + 1 })).toBeUndefined();
  });

  it.each(towns.map((town) => [`${String(town.lat)}, ${String(town.lon)}`, town] as const))(
    'leave the invitations of a town at %s answering',
    (_, town) => {
      for (const now of [...nows.slice(0, 2), ...tsEdges.slice(0, 3)]) {
        expect(() => nextInvitation(now, town)).not.toThrow();
        expect(() => inInvitationWindow(now, town)).not.toThrow();
        expect(() => nextSunEvent(now, town)).not.toThrow();
        expect(() => lightOfDay(now, town)).not.toThrow();
      }
    },
  );
});
