import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CareEvent, OpenedPetal } from '../model/records';
import { asRoseFile, buildRoseFile, writeRoseFile } from './rose-file';
import { openStore, type Store } from './store';
import { freshDb, rawRows } from './testing/fake-db';

const keyA = 'A'.repeat(87);
const keyB = 'B'.repeat(87);

function careAt(ts: number, act: CareEvent['act'] = 'weed'): CareEvent {
  const base = { kind: 'care', ts, localDay: '2025-03-30', from: keyB, to: keyB, act, trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' } as const;
  return act === 'water' ? { ...base, amount: 0.25 } : base;
}
const petal: OpenedPetal = { kind: 'sentence-opened', ts: 9, localDay: '2025-03-30', from: keyB, messageId: 'first-light', clientVersion: '0.1.3' };

/** A file's text as another device would have written it. */
function fileText(members: Record<string, unknown> = {}): string {
  return JSON.stringify({ format: 'ambrin-rose', version: 2, keys: [keyB], events: [careAt(1), careAt(2, 'water')], opened: [petal], ...members });
}
/** Replaces one fragment of a file's text, for cases JSON.stringify cannot make. */
function edited(from: string, to: string, text = fileText()): string {
  expect(text).toContain(from);
  return text.replace(from, to);
}

/** JSON text of arrays nested that deep (the writer would overflow the stack making it). */
function deepText(depth: number): string {
  return '['.repeat(depth) + ']'.repeat(depth);
}
/** A file's text in which the member holding "@deep" holds arrays nested 200,000 deep. */
function deepFile(members: Record<string, unknown>): string {
  return edited('"@deep"', deepText(200_000), fileText(members));
}

describe('asRoseFile', () => {
  it('reads a version 2 file and gives version 2 with keys taken once', () => {
    const doc = asRoseFile(JSON.parse(fileText({ keys: [keyB, keyA, keyB], note: 'ignored' })));
    expect(doc).toEqual({ format: 'ambrin-rose', version: 2, keys: [keyB, keyA], events: [careAt(1), careAt(2, 'water')], opened: [petal] });
    expect(Object.keys(doc ?? {})).toEqual(['format', 'version', 'keys', 'events', 'opened']);
  });

  it('reads a version 1 file without opened as holding no opened petals', () => {
    const v1 = { format: 'ambrin-rose', version: 1, keys: [keyB], events: [careAt(1)] };
    expect(asRoseFile(v1)).toEqual({ format: 'ambrin-rose', version: 2, keys: [keyB], events: [careAt(1)], opened: [] });
  });

  it.each([
    ['a wrong format tag', { format: 'ambrin-tulip' }],
    ['version "2" as text', { version: '2' }],
    ['version 3', { version: 3 }],
    ['version 1 with opened, even empty', { version: 1, opened: [] }],
    ['version 2 without opened', { opened: undefined }],
    ['no keys', { keys: [] }],
    ['a 20-character key', { keys: [keyB, 'k'.repeat(20)] }],
    ['an extra member in one event', { events: [careAt(1), { ...careAt(2), mood: 'glad' }, careAt(3)] }],
    ['an opened petal with messageId null', { opened: [{ ...petal, messageId: null }] }],
    ['events that are not a list', { events: { 0: careAt(1) } }],
  ])('refuses %s', (_, members) => {
    expect(asRoseFile(JSON.parse(fileText(members)))).toBeUndefined();
  });

  it.each([
    ['as events', { events: '@deep' }],
    ['as keys', { keys: '@deep' }],
    ['as an event', { events: [careAt(1), '@deep'] }],
    ['as a key', { keys: [keyB, '@deep'] }],
  ])('refuses deeply nested arrays %s', (_, members) => {
    expect(asRoseFile(JSON.parse(deepFile(members)))).toBeUndefined();
  });

  it.each([
    ['null', null],
    ['a list', [JSON.parse(fileText())]],
    ['a text', fileText()],
    ['nothing', undefined],
  ])('refuses %s', (_, value) => {
    expect(asRoseFile(value)).toBeUndefined();
  });
});

describe('writeRoseFile', () => {
  it('writes one blank per level, members in order, no newline at the end', () => {
    const doc = buildRoseFile(keyA, [keyB, keyA], [careAt(1, 'water')], []);
    const text = writeRoseFile(doc);
    expect(text).toBe(JSON.stringify(doc, null, 1));
    expect(text.split('\n').slice(0, 6)).toEqual(['{', ' "format": "ambrin-rose",', ' "version": 2,', ' "keys": [', `  "${keyA}",`, `  "${keyB}"`]);
    expect(text).toContain('\n  {\n   "kind": "care",\n   "ts": 1,');
    expect(text).toContain('"amount": 0.25\n  }\n ],\n "opened": []\n}');
    expect(text.endsWith('}')).toBe(true);
    expect(asRoseFile(JSON.parse(text))).toEqual(doc);
  });
});

describe('importing broken and edge files', () => {
  let store: Store;
  let factory: IDBFactory;
  let opens: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const db = freshDb();
    factory = db.factory;
    opens = vi.spyOn(factory, 'open');
    store = openStore(db.options, { channel: null });
  });
  afterEach(() => {
    store.close();
    vi.restoreAllMocks();
  });

  /** A refused file does not even open the database. */
  async function nothingWritten(): Promise<void> {
    expect(opens).not.toHaveBeenCalled();
    expect(await store.loadCare()).toEqual([]);
    expect(await store.loadPastKeys()).toEqual([]);
    expect(await rawRows(factory, 'events')).toEqual([]);
    expect(await rawRows(factory, 'profile')).toEqual([]);
    const probe: Record<string, unknown> = {};
    expect([probe.format, probe.kind, probe.ts]).toEqual([undefined, undefined, undefined]);
  }

  it.each([
    ['a wrong format tag', fileText({ format: 'Ambrin-Rose' })],
    ['version "2" as text', fileText({ version: '2' })],
    ['version 1 with opened', fileText({ version: 1 })],
    ['a 20-character key', fileText({ keys: ['k'.repeat(20)] })],
    ['an extra member in one event', fileText({ events: [careAt(1), { ...careAt(2), extra: 1 }] })],
    ['1e400 as ts', edited('"ts":1,', '"ts":1e400,')],
    ['1.5 as ts', edited('"ts":1,', '"ts":1.5,')],
    ['9007199254740992 as ts', edited('"ts":1,', '"ts":9007199254740992,')],
    ['9007199254740991 as ts, past the last instant dates hold', edited('"ts":1,', '"ts":9007199254740991,')],
    ['1e400 as amount', edited('"amount":0.25', '"amount":1e400')],
    ['a "__proto__" member in an event', edited('{"kind":"care","ts":1,', '{"__proto__":{},"kind":"care","ts":1,')],
    ['a "__proto__" member holding the whole document', `{"__proto__":${fileText()}}`],
    ['deeply nested arrays as an event', deepFile({ events: [careAt(1), '@deep'] })],
    ['a file that is a list', `[${fileText()}]`],
  ])('refuses %s whole, with the type error and nothing written', async (_, text) => {
    const parsed: unknown = JSON.parse(text);
    await expect(store.importRose(parsed, keyA)).rejects.toThrow(new TypeError('storage: this file does not hold a rose'));
    await expect(store.importRose(parsed, keyA)).rejects.toBeInstanceOf(TypeError);
    await nothingWritten();
  });

  it.each([
    ['-0 as ts, which is 0', edited('"ts":1,', '"ts":-0,'), [careAt(0), careAt(2, 'water')]],
    ['a "__proto__" member at the top, ignored', edited('{"format"', '{"__proto__":{"version":7},"format"'), [careAt(1), careAt(2, 'water')]],
    ['deeply nested arrays in an extra top-level member', deepFile({ extra: '@deep' }), [careAt(1), careAt(2, 'water')]],
    ['8.64e15 as ts', edited('"ts":1,', '"ts":8640000000000000,'), [careAt(8.64e15), careAt(2, 'water')]],
  ])('accepts %s and merges it exactly', async (_, text, events) => {
    expect(await store.importRose(JSON.parse(text), keyA)).toEqual({ added: 2, petals: 1 });
    const care = await store.loadCare();
    expect(care).toEqual(events);
    expect(Object.is(care[0].ts, -0)).toBe(false);
    expect(await store.loadOpened()).toEqual([petal]);
    expect(await store.loadPastKeys()).toEqual([keyB]);
    expect(await rawRows(factory, 'events')).toHaveLength(3);
  });

  it('merges a 5 MB file of valid events exactly', async () => {
    const count = 16_000;
    const events: CareEvent[] = [];
    for (let i = 0; i < count; i++) events.push(careAt(1_700_000_000_000 + i * 1000, i % 4 === 0 ? 'water' : 'weed'));
    const text = writeRoseFile(buildRoseFile(keyB, [], events, []));
    expect(text.length).toBeGreaterThan(5_000_000);
    await store.appendCare(events[5]);
    expect(await store.importRose(JSON.parse(text), keyA)).toEqual({ added: count - 1, petals: 0 });
    const care = await store.loadCare();
    expect(care).toHaveLength(count);
    expect(care[0]).toEqual(events[5]);
    expect(care.slice(1)).toEqual(events.filter((_, i) => i !== 5));
  }, 60_000);
});
