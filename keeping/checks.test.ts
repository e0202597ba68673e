import { describe, expect, it, vi } from 'vitest';
import { defaultGardenerLook, lookProperties, lookValues } from '../model/records';
import { asCareEvent, asGardenerLook, asListOf, asLogSummary, asOpenedPetal, asSunsetPlace, isIdentity, isKeyList, kindOf } from './checks';

const keyA = 'A'.repeat(43) + 'b'.repeat(44); // 87, like the game's own keys
const keyB = 'B_-9'.repeat(8); // 32

const care = {
  kind: 'care',
  ts: 1_700_000_000_000,
  localDay: '2023-11-14',
  from: keyA,
  to: keyA,
  act: 'shade',
  trace: 'petal:rose',
  messageId: null,
  clientVersion: '0.1.3',
};
const water = { ...care, act: 'water', amount: 0.55 };
const petal = {
  kind: 'sentence-opened',
  ts: 1_700_000_000_000,
  localDay: '2023-11-14',
  from: keyA,
  messageId: 'first-light',
  clientVersion: '0.1.3',
};
const town = { name: 'Brno', region: 'South Moravia', country: 'Czechia', lat: 49.19, lon: 16.61, timeZone: 'Europe/Prague' };

function without<T extends object>(value: T, name: keyof T): Partial<T> {
  const copy = { ...value };
  delete copy[name];
  return copy;
}

describe('gardener look', () => {
  it('exposes the schema views in order', () => {
    expect(lookProperties).toEqual(['presentation', 'skin', 'hair', 'hairColour', 'clothes', 'hat']);
    expect(lookValues.hat).toEqual(['straw-hat', 'cap', 'none']);
    expect(lookValues.skin).toHaveLength(6);
    expect(asGardenerLook(defaultGardenerLook)).toEqual(defaultGardenerLook);
  });

  it.each([
    ['an extra member', { ...defaultGardenerLook, cape: 'red' }],
    ['a value differing in case', { ...defaultGardenerLook, hat: 'Cap' }],
    ['a missing member', without(defaultGardenerLook, 'hat')],
    ['a missing member replaced by another', { ...without(defaultGardenerLook, 'hat'), cape: 'none' }],
    ['a value of another property', { ...defaultGardenerLook, hat: 'sage' }],
    ['an own "__proto__" member', JSON.parse(`{"__proto__":1,${JSON.stringify(defaultGardenerLook).slice(1)}`)],
    ['inherited members', Object.create(defaultGardenerLook)],
    ['null', null],
    ['a list', [...Object.values(defaultGardenerLook)]],
    ['a text', 'girl'],
    ['nothing', undefined],
  ])('refuses %s', (_, value) => {
    expect(asGardenerLook(value)).toBeUndefined();
  });

  it('gives the six properties in table order whatever order they came in', () => {
    const shuffled = { hat: 'cap', clothes: 'plum', hairColour: 'red', hair: 'bun', skin: 'skin-6', presentation: 'boy' };
    const look = asGardenerLook(shuffled);
    expect(Object.keys(look ?? {})).toEqual([...lookProperties]);
    expect(look).not.toBe(shuffled);
  });
});

describe('sunset place', () => {
  it.each([
    ['device-zone', { kind: 'device-zone' }, { kind: 'device-zone' }],
    ['device-zone holding a town', { kind: 'device-zone', town }, { kind: 'device-zone' }],
    ['a town', { kind: 'town', town }, { kind: 'town', town }],
    ['a town with empty region, country and zone', { kind: 'town', town: { ...town, region: '', country: '', timeZone: '' } }, { kind: 'town', town: { ...town, region: '', country: '', timeZone: '' } }],
    ['lat 90 and lon -180', { kind: 'town', town: { ...town, lat: 90, lon: -180 } }, { kind: 'town', town: { ...town, lat: 90, lon: -180 } }],
    ['extra members, dropped', { kind: 'town', note: 1, town: { extra: true, ...town } }, { kind: 'town', town }],
  ])('accepts %s', (_, value, expected) => {
    const place = asSunsetPlace(value);
    expect(place).toEqual(expected);
    if (place?.kind === 'town') expect(Object.keys(place.town)).toEqual(['name', 'region', 'country', 'lat', 'lon', 'timeZone']);
  });

  it.each([
    ['an empty name', { kind: 'town', town: { ...town, name: '' } }],
    ['lat 90.01', { kind: 'town', town: { ...town, lat: 90.01 } }],
    ['lon 180.5', { kind: 'town', town: { ...town, lon: 180.5 } }],
    ['lat as a text of digits', { kind: 'town', town: { ...town, lat: '49' } }],
    ['lon Infinity', { kind: 'town', town: { ...town, lon: Infinity } }],
    ['lat NaN', { kind: 'town', town: { ...town, lat: NaN } }],
    ['a missing time zone', { kind: 'town', town: without(town, 'timeZone') }],
    ['a null town', { kind: 'town', town: null }],
    ['a town given as a list', { kind: 'town', town: [town] }],
    ['kind "garden"', { kind: 'garden' }],
    ['an inherited kind', Object.create({ kind: 'device-zone' })],
    ['"__proto__" holding the kind', JSON.parse('{"__proto__":{"kind":"device-zone"}}')],
    ['an inherited town', Object.assign(Object.create({ town }), { kind: 'town' })],
    ['null', null],
  ])('refuses %s', (_, value) => {
    expect(asSunsetPlace(value)).toBeUndefined();
  });
});

describe('care event', () => {
  it.each([
    ['shade with messageId null', care],
    ['water with amount 0', { ...water, amount: 0 }],
    ['water with amount 1', { ...water, amount: 1 }],
    ['ts 0', { ...care, ts: 0 }],
    ['ts 8.64e15, the last instant dates hold', { ...care, ts: 8.64e15 }],
    ['a 64-character message id', { ...care, messageId: 'a'.repeat(64) }],
    ['a message id of words and digits', { ...care, messageId: 'm1-2b-c' }],
    ['keys of 32 and 128 characters', { ...care, from: keyB, to: 'x'.repeat(128) }],
    ['month 13 and day 45', { ...care, localDay: '2025-13-45' }],
    ['a version with long runs', { ...care, clientVersion: '10.200.3000' }],
    ['a trace of two words', { ...care, trace: 'petal:wild-rose' }],
    ['a 64-character trace', { ...care, trace: `petal:${'a'.repeat(58)}` }],
    ['a 32-character version', { ...care, clientVersion: `1.2.${'3'.repeat(28)}` }],
  ])('accepts %s', (_, value) => {
    expect(asCareEvent(value)).toEqual(value);
  });

  it.each([
    ['water with amount 1.01', { ...water, amount: 1.01 }],
    ['water with amount -0.1', { ...water, amount: -0.1 }],
    ['water without amount', without(water, 'amount')],
    ['water with amount NaN', { ...water, amount: NaN }],
    ['water with amount as text', { ...water, amount: '0.5' }],
    ['shade with an amount', { ...care, amount: 0.5 }],
    ['shade with amount null', { ...care, amount: null }],
    ['no messageId member', without(care, 'messageId')],
    ['a 65-character message id', { ...care, messageId: 'a'.repeat(65) }],
    ['a message id with an upper-case letter', { ...care, messageId: 'First' }],
    ['a message id with two hyphens in a row', { ...care, messageId: 'a--b' }],
    ['a message id with a leading hyphen', { ...care, messageId: '-a' }],
    ['a message id with a trailing hyphen', { ...care, messageId: 'a-' }],
    ['a 31-character key', { ...care, from: 'a'.repeat(31) }],
    ['a 129-character key', { ...care, to: 'a'.repeat(129) }],
    ['a key holding "+"', { ...care, from: keyB.slice(1) + '+' }],
    ['a key holding "/"', { ...care, from: keyB.slice(1) + '/' }],
    ['a key holding "="', { ...care, from: keyB.slice(1) + '=' }],
    ['ts -1', { ...care, ts: -1 }],
    ['ts 1.5', { ...care, ts: 1.5 }],
    ['ts 2^53', { ...care, ts: 9007199254740992 }],
    ['ts 8.64e15 + 1, past the last instant dates hold', { ...care, ts: 8.64e15 + 1 }],
    ['ts 2^53 - 1', { ...care, ts: 9007199254740991 }],
    ['ts Infinity', { ...care, ts: Infinity }],
    ['ts NaN', { ...care, ts: NaN }],
    ['ts as text', { ...care, ts: '1700000000000' }],
    ['no ts', without(care, 'ts')],
    ['a one-digit month', { ...care, localDay: '2025-1-01' }],
    ['a day with a trailing newline', { ...care, localDay: '2025-01-01\n' }],
    ['a version of two runs', { ...care, clientVersion: '0.1' }],
    ['a 65-character trace', { ...care, trace: `petal:${'a'.repeat(59)}` }],
    ['a 33-character version', { ...care, clientVersion: `1.2.${'3'.repeat(29)}` }],
    ['a version with a suffix', { ...care, clientVersion: '0.1.3-beta' }],
    ['"petal:" alone', { ...care, trace: 'petal:' }],
    ['a trace with an upper-case letter', { ...care, trace: 'petal:Rose' }],
    ['an unknown act', { ...care, act: 'sing' }],
    ['kind "note"', { ...care, kind: 'note' }],
    ['an extra member', { ...care, note: 'hi' }],
    ['an own "__proto__" member', JSON.parse(`{"__proto__":{},${JSON.stringify(care).slice(1)}`)],
    ['inherited members', Object.create(care)],
    ['a list', [care]],
    ['null', null],
    ['nothing', undefined],
  ])('refuses %s', (_, value) => {
    expect(asCareEvent(value)).toBeUndefined();
  });

  it('gives a fresh copy with the fields in order and amount last', () => {
    const shuffled = { amount: 0.5, clientVersion: '0.1.3', messageId: null, trace: 'petal:rose', act: 'water', to: keyA, from: keyA, localDay: '2023-11-14', ts: 5, kind: 'care' };
    const event = asCareEvent(shuffled);
    expect(Object.keys(event ?? {})).toEqual(['kind', 'ts', 'localDay', 'from', 'to', 'act', 'trace', 'messageId', 'clientVersion', 'amount']);
    expect(Object.keys(asCareEvent(care) ?? {})).not.toContain('amount');
  });

  it('holds -0 as 0', () => {
    const event = asCareEvent({ ...water, ts: -0, amount: -0 });
    expect(Object.is(event?.ts, 0)).toBe(true);
    expect(Object.is(event?.amount, 0)).toBe(true);
  });

  it('never throws on exotic values', () => {
    const throwing = new Proxy({}, { ownKeys() { throw new Error('boom'); } });
    const getter = { ...care };
    Object.defineProperty(getter, 'ts', { get() { throw new Error('boom'); }, enumerable: true });
    expect(asCareEvent(throwing)).toBeUndefined();
    expect(asCareEvent(getter)).toBeUndefined();
    expect(asGardenerLook(throwing)).toBeUndefined();
    expect(asSunsetPlace(throwing)).toBeUndefined();
  });

  it('refuses a member behind an accessor, even one giving a good value, and a member named by a symbol', () => {
    const cases: [string, unknown][] = [];
    for (const [name, record] of [['care', water], ['petal', petal]] as const) {
      for (const member of Object.keys(record)) {
        const held = { ...record };
        const good = (record as Record<string, unknown>)[member];
        Object.defineProperty(held, member, { get: () => good, enumerable: true });
        cases.push([`${name}.${member}`, held]);
      }
      cases.push([`${name} with a symbol`, { ...record, [Symbol('extra')]: 1 }]);
    }
    for (const [what, value] of cases) {
      expect([what, asCareEvent(value) ?? asOpenedPetal(value)]).toEqual([what, undefined]);
    }
    // The same records as plain data pass, and a text once accepted does not let a different one through.
    expect(asCareEvent(water)).toEqual(water);
    expect(asOpenedPetal(petal)).toEqual(petal);
    expect(asCareEvent({ ...water, from: `${water.from}!` })).toBeUndefined();
  });
});

describe('opened petal', () => {
  it('accepts a petal and copies it in order', () => {
    const shuffled = { clientVersion: '0.1.3', messageId: 'first-light', from: keyA, localDay: '2023-11-14', ts: 7, kind: 'sentence-opened' };
    const got = asOpenedPetal(shuffled);
    expect(Object.keys(got ?? {})).toEqual(['kind', 'ts', 'localDay', 'from', 'messageId', 'clientVersion']);
    expect(asOpenedPetal(petal)).toEqual(petal);
    expect(asOpenedPetal({ ...petal, ts: 8.64e15 })).toEqual({ ...petal, ts: 8.64e15 });
  });

  it.each([
    ['messageId null', { ...petal, messageId: null }],
    ['no messageId', without(petal, 'messageId')],
    ['a 65-character message id', { ...petal, messageId: 'a'.repeat(65) }],
    ['a "to" member', { ...petal, to: keyA }],
    ['kind "care"', { ...petal, kind: 'care' }],
    ['ts 1.5', { ...petal, ts: 1.5 }],
    ['ts 8.64e15 + 1, past the last instant dates hold', { ...petal, ts: 8.64e15 + 1 }],
    ['a bad key', { ...petal, from: 'short' }],
    ['a bad version', { ...petal, clientVersion: 'v1' }],
    ['a bad day', { ...petal, localDay: '20231114' }],
    ['null', null],
  ])('refuses %s', (_, value) => {
    expect(asOpenedPetal(value)).toBeUndefined();
  });
});

describe('lists', () => {
  it('asListOf is all or nothing', () => {
    expect(asListOf([care, water, care], asCareEvent)).toEqual([care, water, care]);
    expect(asListOf([care, { ...care, ts: -1 }, care], asCareEvent)).toBeUndefined();
    expect(asListOf([], asCareEvent)).toEqual([]);
    expect(asListOf({ 0: care, length: 1 }, asCareEvent)).toBeUndefined();
    // eslint-disable-next-line no-sparse-arrays
    expect(asListOf([care, , care], asCareEvent)).toBeUndefined();
  });

  it.each([
    ['the empty list', [], true],
    ['keys with a repeat', [keyA, keyB, keyA], true],
    ['a bad key', [keyA, 'a'.repeat(20)], false],
    ['a non-text', [keyA, 42], false],
    ['a text, not a list', keyA, false],
    ['null', null, false],
    ['a list-like object', { 0: keyA, length: 1 }, false],
  ])('isKeyList: %s', (_, value, expected) => {
    expect(isKeyList(value)).toBe(expected);
  });
});

describe('identity', () => {
  it('needs a key object and a key text', async () => {
    const pair = await crypto.subtle.generateKey({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
    const raw = new Uint8Array(await crypto.subtle.exportKey('raw', pair.publicKey));
    const cases: [string, unknown, boolean][] = [
      ['a key object and a key', { publicKey: keyA, privateKey: pair.privateKey }, true],
      ['the key bytes', { publicKey: keyA, privateKey: raw }, false],
      ['a text', { publicKey: keyA, privateKey: 'secret' }, false],
      ['a 31-character public key', { publicKey: 'a'.repeat(31), privateKey: pair.privateKey }, false],
      ['inherited members', Object.create({ publicKey: keyA, privateKey: pair.privateKey }), false],
      ['null', null, false],
    ];
    for (const [, value, expected] of cases) expect(isIdentity(value)).toBe(expected);
  });

  it('is never true where the platform has no key objects', async () => {
    const pair = await crypto.subtle.generateKey({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
    vi.stubGlobal('CryptoKey', undefined);
    try {
      expect(isIdentity({ publicKey: keyA, privateKey: pair.privateKey })).toBe(false);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('kindOf', () => {
  it.each([
    [{ kind: 'care' }, 'care'],
    [{ kind: 7 }, 7],
    [{}, undefined],
    [Object.create({ kind: 'care' }), undefined],
    [null, undefined],
    ['care', undefined],
    [undefined, undefined],
  ])('kindOf(%o) is %o', (value, expected) => {
    expect(kindOf(value)).toBe(expected);
  });
});

describe('asLogSummary', () => {
  const key = 'K'.repeat(87);
  const facts = {
    days: ['2025-03-01'],
    weeds: ['2025-03-01'],
    petals: [],
    wind: [],
    level: 0.7,
    at: 1000,
    firstDay: '2025-03-01',
    helpedAt: [1000],
  };
  const summary = {
    through: 4,
    last: null,
    opened: [{ kind: 'sentence-opened', ts: 5, localDay: '2025-03-01', from: key, messageId: 'a-petal', clientVersion: '0.1.3' }],
    replay: { rules: 'judge 1', keys: [key], timeZone: 'UTC', replays: [facts] },
  };

  it('gives a fresh copy of a summary of known shape', () => {
    const copy = asLogSummary(structuredClone(summary));
    expect(copy).toEqual(summary);
    expect(copy?.replay.replays[0].days).not.toBe(summary.replay.replays[0].days);
  });

  it.each([
    ['a through below 0', { ...summary, through: -1 }],
    ['a through with a fraction', { ...summary, through: 1.5 }],
    ['a last record of unknown shape', { ...summary, last: { kind: 'care' } }],
    ['an opened petal of unknown shape', { ...summary, opened: [{ kind: 'sentence-opened' }] }],
    ['a key that is no key', { ...summary, replay: { ...summary.replay, keys: ['short'] } }],
    ['fewer replays than keys', { ...summary, replay: { ...summary.replay, replays: [] } }],
    ['a water level that is no number', { ...summary, replay: { ...summary.replay, replays: [{ ...facts, level: Number.NaN }] } }],
    ['a day that is no day', { ...summary, replay: { ...summary.replay, replays: [{ ...facts, days: ['March'] }] } }],
    ['a time of help with a fraction', { ...summary, replay: { ...summary.replay, replays: [{ ...facts, helpedAt: [1.5] }] } }],
    ['no rules', { ...summary, replay: { ...summary.replay, rules: undefined } }],
  ])('refuses %s', (_, value) => {
    expect(asLogSummary(value)).toBeUndefined();
  });
});
