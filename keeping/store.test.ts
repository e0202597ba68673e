import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CareEvent, GardenerLook, OpenedPetal, SunsetPlace } from '../model/records';
import type { Identity } from './checks';
import { defaultGardenerLook } from '../model/records';
import { openStore, type Notice, type Store, type StoreSettings } from './store';
import { FakeObjectStore, freshDb, openRaw, rawRows } from './testing/fake-db';
import type { IDBPDatabase } from 'idb';
import { writeRoseFile } from './rose-file';
import { pastKeysCap } from './rose-import';
import { replayFacts, replayLog } from '../model/judge';
import type { LogSummary } from './checks';

const keyA = 'A'.repeat(87);
const keyB = 'B'.repeat(87);
const keyC = 'C'.repeat(87);

function careAt(ts: number, act: CareEvent['act'] = 'shade', from = keyA): CareEvent {
  const base = { kind: 'care', ts, localDay: '2025-03-30', from, to: from, act, trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' } as const;
  return act === 'water' ? { ...base, amount: 0.5 } : base;
}
function petalAt(ts: number, messageId = 'first-light'): OpenedPetal {
  return { kind: 'sentence-opened', ts, localDay: '2025-03-30', from: keyA, messageId, clientVersion: '0.1.3' };
}
const town: SunsetPlace = {
  kind: 'town',
  town: { name: 'Brno', region: 'South Moravia', country: 'Czechia', lat: 49.19, lon: 16.61, timeZone: 'Europe/Prague' },
};

async function pair(): Promise<[CryptoKey, CryptoKey]> {
  const a = await crypto.subtle.generateKey({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
  const b = await crypto.subtle.generateKey({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
  return [a.privateKey, b.privateKey];
}

let opened: Store[] = [];
let channelSeq = 0;
/** A unique channel per test, so notices never cross between tests. */
function channelName(): string {
  channelSeq += 1;
  return `ambrin-test-${process.pid}-${channelSeq}`;
}
function track(store: Store): Store {
  opened.push(store);
  return store;
}

let warn: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  for (const store of opened) store.close();
  opened = [];
  vi.restoreAllMocks();
});

/** Writes rows straight into the events table, as another version might have left them. */
async function plantEvents(factory: IDBFactory, events: unknown[]): Promise<void> {
  const store = track(openStore({ indexedDB: factory }, { channel: null }));
  await store.loadCare(); // brings the database to version 2
  const db = await openRaw(factory);
  const tx = db.transaction('events' as never, 'readwrite');
  for (const event of events) await tx.store.add({ event } as never);
  await tx.done;
  db.close();
}

describe('profile rows', () => {
  it('gives null, null and the empty list when nothing was saved, with no warning', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    expect(await store.loadSunsetPlace()).toBeNull();
    expect(await store.loadGardener()).toBeNull();
    expect(await store.loadPastKeys()).toEqual([]);
    expect(await store.loadIdentity()).toBeNull();
    expect(await store.loadCare()).toEqual([]);
    expect(await store.loadOpened()).toEqual([]);
    expect(warn).not.toHaveBeenCalled();
  });

  it('does not touch the database until an operation needs it', async () => {
    const { factory, options } = freshDb();
    const open = vi.spyOn(factory, 'open');
    const store = track(openStore(options, { channel: null }));
    expect(open).not.toHaveBeenCalled();
    await store.loadGardener();
    await store.loadSunsetPlace();
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith('ambrin', 2);
  });

  it('keeps the sunset place and gardener as normalised copies', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    const shuffled = { hat: 'cap', clothes: 'plum', hairColour: 'red', hair: 'bun', skin: 'skin-6', presentation: 'boy' } as GardenerLook;
    await store.saveSunsetPlace({ ...town, extra: 1 } as SunsetPlace);
    await store.saveGardener(shuffled);
    expect(await store.loadSunsetPlace()).toEqual(town);
    const look = await store.loadGardener();
    expect(look).toEqual(shuffled);
    expect(Object.keys(look ?? {})[0]).toBe('presentation');
    expect(await rawRows(factory, 'profile')).toEqual([
      { key: 'gardener', value: { presentation: 'boy', skin: 'skin-6', hair: 'bun', hairColour: 'red', clothes: 'plum', hat: 'cap' } },
      { key: 'sunsetPlace', value: town },
    ]);
  });

  it('skips a stored place of an unknown shape with one warning, keeps the row, and lets a save replace it', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.loadCare();
    const db = await openRaw(factory);
    await db.put('profile' as never, { key: 'sunsetPlace', value: { kind: 'garden' } } as never);
    await db.put('profile' as never, { key: 'gardener', value: { ...defaultGardenerLook, hat: 'Cap' } } as never);
    await db.put('profile' as never, { key: 'pastKeys', value: [keyA, 'short'] } as never);
    db.close();

    expect(await store.loadSunsetPlace()).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('storage: the saved sunset place has an unknown shape; asking again', { kind: 'garden' });
    expect(await store.loadGardener()).toBeNull();
    expect(warn).toHaveBeenLastCalledWith('storage: the saved gardener has an unknown shape; asking again', { ...defaultGardenerLook, hat: 'Cap' });
    expect(await store.loadPastKeys()).toEqual([]);
    expect(warn).toHaveBeenLastCalledWith('storage: the past keys have an unknown shape; ignoring them', [keyA, 'short']);
    expect(warn).toHaveBeenCalledTimes(3);

    expect(await rawRows(factory, 'profile')).toHaveLength(3);
    await store.saveSunsetPlace({ kind: 'device-zone' });
    expect(await store.loadSunsetPlace()).toEqual({ kind: 'device-zone' });
  });

  it.each([
    ['saveSunsetPlace', (s: Store) => s.saveSunsetPlace({ kind: 'garden' } as unknown as SunsetPlace), 'storage: refusing to save a sunset place of an unknown shape'],
    ['saveGardener', (s: Store) => s.saveGardener({ ...defaultGardenerLook, cape: 'red' } as GardenerLook), 'storage: refusing to save a gardener of an unknown shape'],
    ['appendCare', (s: Store) => s.appendCare({ ...careAt(1), note: 'x' } as CareEvent), 'storage: refusing to append a care event of an unknown shape'],
    ['appendOpened', (s: Store) => s.appendOpened({ ...petalAt(1), messageId: null } as unknown as OpenedPetal), 'storage: refusing to append an opened petal of an unknown shape'],
    ['keepIdentity', (s: Store) => s.keepIdentity({ publicKey: keyA, privateKey: 'secret' } as unknown as Identity), 'storage: refusing to keep an identity of an unknown shape'],
  ])('%s refuses a record of an unknown shape, writes nothing and sends no notice', async (_, write, message) => {
    const { factory, options } = freshDb();
    const name = channelName();
    const writer = track(openStore(options, { channel: name }));
    const other = track(openStore(options, { channel: name }));
    const heard: Notice[] = [];
    other.onChange((n) => heard.push(n));
    await expect(write(writer)).rejects.toThrow(new TypeError(message));
    await expect(write(writer)).rejects.toBeInstanceOf(TypeError);
    // A notice sent afterwards arrives alone: nothing went out before it.
    await writer.saveGardener(defaultGardenerLook);
    await vi.waitFor(() => expect(heard).toEqual(['gardener']));
    expect(await rawRows(factory, 'events')).toEqual([]);
    expect(await rawRows(factory, 'keys')).toEqual([]);
    expect(await rawRows(factory, 'profile')).toEqual([{ key: 'gardener', value: defaultGardenerLook }]);
  });
});

describe('the care log', () => {
  it('comes back in the order of appending, whatever the time stamps', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.appendCare(careAt(300, 'water'));
    await store.appendOpened(petalAt(250));
    await store.appendCare(careAt(100));
    expect(await store.loadCare()).toEqual([careAt(300, 'water'), careAt(100)]);
    expect(await store.loadOpened()).toEqual([petalAt(250)]);
  });

  it('writes two appends started together in the order they were started', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await Promise.all([store.appendCare(careAt(2)), store.appendCare(careAt(1)), store.appendOpened(petalAt(3))]);
    expect(await rawRows(factory, 'events')).toEqual([
      { id: 1, event: careAt(2) },
      { id: 2, event: careAt(1) },
      { id: 3, event: petalAt(3) },
    ]);
  });

  it('answers the care and the opened petals asked for together from one read of the log', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.appendCare(careAt(1, 'water'));
    await store.appendOpened(petalAt(2));
    const getAll = vi.spyOn(FakeObjectStore.prototype, 'getAll');
    try {
      expect(await Promise.all([store.loadCare(), store.loadOpened()])).toEqual([[careAt(1, 'water')], [petalAt(2)]]);
      expect(getAll).toHaveBeenCalledTimes(1);
      // Asked for one after the other, each reads anew.
      await store.loadCare();
      await store.loadOpened();
      expect(getAll).toHaveBeenCalledTimes(3);
    } finally {
      getAll.mockRestore();
    }
  });

  // The read ahead comes before anything is on screen and takes the log whole;
  // a later read, with the page showing, takes it a few hundred rows at a time.
  it.each([
    { read: 'a load', ahead: false, reads: (calls: unknown[][]) => calls.length > 2 && calls.every(([, count]) => typeof count === 'number' && count <= 500) },
    { read: 'the read ahead', ahead: true, reads: (calls: unknown[][]) => calls.length === 1 && calls[0]?.[1] === undefined },
  ])('$read reads a long log every row once and in order', async ({ ahead, reads }) => {
    const { factory, options } = freshDb();
    const planted = Array.from({ length: 1201 }, (_, i) => (i % 7 === 3 ? petalAt(i) : careAt(i)));
    await plantEvents(factory, planted);
    const store = track(openStore(options, { channel: null }));
    const getAll = vi.spyOn(FakeObjectStore.prototype, 'getAll');
    try {
      if (ahead) store.readLogAhead();
      const [care, opened] = await Promise.all([store.loadCare(), store.loadOpened()]);
      expect(care).toEqual(planted.filter((_, i) => i % 7 !== 3));
      expect(opened).toEqual(planted.filter((_, i) => i % 7 === 3));
      expect(reads(getAll.mock.calls)).toBe(true);
    } finally {
      getAll.mockRestore();
    }
  });

  describe('a read of the log made ahead', () => {
    /** A store over a log of one care event and one petal, and a count of the log's reads from now on. */
    async function aheadStore(channel: string | null = null) {
      const { options } = freshDb();
      const store = track(openStore(options, { channel }));
      await store.appendCare(careAt(1, 'water'));
      await store.appendOpened(petalAt(2));
      const getAll = vi.spyOn(FakeObjectStore.prototype, 'getAll');
      return { store, options, getAll };
    }

    it('answers the loads asked for while it is on its way, each with its own list', async () => {
      const { store, getAll } = await aheadStore();
      store.readLogAhead();
      store.readLogAhead();
      await Promise.resolve();
      const [care, opened] = await Promise.all([store.loadCare(), store.loadOpened()]);
      expect([care, opened]).toEqual([[careAt(1, 'water')], [petalAt(2)]]);
      expect(getAll).toHaveBeenCalledTimes(1);
      // Taken once: the next loads read anew.
      care.push(careAt(9));
      expect(await store.loadCare()).toEqual([careAt(1, 'water')]);
      expect(getAll).toHaveBeenCalledTimes(2);
    });

    it('is dropped by a write from this page, by a notice of the log from another page, and a second after its answer', async () => {
      const { store, getAll } = await aheadStore();
      store.readLogAhead();
      await store.appendCare(careAt(3));
      expect(await store.loadCare()).toEqual([careAt(1, 'water'), careAt(3)]);
      expect(getAll).toHaveBeenCalledTimes(2);

      const name = channelName();
      const { store: here, options, getAll: reads } = await aheadStore(name);
      const there = track(openStore(options, { channel: name }));
      reads.mockClear();
      const heard = new Promise<void>((done) => here.onChange(() => done()));
      here.readLogAhead();
      await there.appendCare(careAt(4));
      await heard;
      expect(await here.loadCare()).toEqual([careAt(1, 'water'), careAt(4)]);
      expect(reads).toHaveBeenCalledTimes(2);
      // Asked for within the second, it is taken.
      reads.mockClear();
      here.readLogAhead();
      await new Promise((done) => setTimeout(done, 100));
      await here.loadCare();
      expect(reads).toHaveBeenCalledTimes(1);

      reads.mockClear();
      here.readLogAhead();
      await new Promise((done) => setTimeout(done, 1100));
      await here.loadCare();
      expect(reads).toHaveBeenCalledTimes(2);
    });

    /** The log's reads and the past keys' reads made from now on. */
    function countReads(getAll: ReturnType<typeof vi.spyOn>) {
      getAll.mockClear();
      const get = vi.spyOn(FakeObjectStore.prototype, 'get');
      return { log: () => getAll.mock.calls.length, pastKeys: () => get.mock.calls.filter(([key]) => key === 'pastKeys').length };
    }

    it('reads the past keys with it, which the rose screen asks for beside the log', async () => {
      const { store, getAll } = await aheadStore();
      const reads = countReads(getAll);
      store.readLogAhead();
      await new Promise((done) => setTimeout(done, 50));
      expect([reads.log(), reads.pastKeys()]).toEqual([1, 1]);
      const [start, pastKeys] = await Promise.all([store.loadLogStart(), store.loadPastKeys()]);
      expect(start.care).toEqual([careAt(1, 'water')]);
      expect(pastKeys).toEqual([]);
      expect([reads.log(), reads.pastKeys()]).toEqual([1, 1]);
    });

    it('for the rose screen is held past the second until the screen takes it, then read anew', async () => {
      const { store, getAll } = await aheadStore();
      const reads = countReads(getAll);
      store.readRoseAhead();
      await new Promise((done) => setTimeout(done, 1100));
      const [start, pastKeys] = await Promise.all([store.loadLogStart(), store.loadPastKeys()]);
      expect(start).toEqual({ summary: null, care: [careAt(1, 'water')], opened: [petalAt(2)], through: 2, last: petalAt(2) });
      expect(pastKeys).toEqual([]);
      expect([reads.log(), reads.pastKeys()]).toEqual([1, 1]);
      await Promise.all([store.loadLogStart(), store.loadPastKeys()]);
      expect([reads.log(), reads.pastKeys()]).toEqual([2, 2]);
    });

    it('for the rose screen takes over a read on its way and is dropped by a write, by a notice and by a rose brought back', async () => {
      const { store, getAll } = await aheadStore();
      const reads = countReads(getAll);
      store.readLogAhead();
      store.readRoseAhead();
      await new Promise((done) => setTimeout(done, 1100));
      await store.loadLogStart();
      expect(reads.log()).toBe(1);

      store.readRoseAhead();
      await store.appendCare(careAt(3));
      expect((await store.loadLogStart()).care).toEqual([careAt(1, 'water'), careAt(3)]);

      const file = await store.exportRose(keyB);
      store.readRoseAhead();
      await store.importRose(file, keyA);
      expect(await store.loadPastKeys()).toEqual([keyB]);

      const name = channelName();
      const { store: here, options } = await aheadStore(name);
      const there = track(openStore(options, { channel: name }));
      const heard = new Promise<void>((done) => here.onChange(() => done()));
      here.readRoseAhead();
      await there.appendCare(careAt(4));
      await heard;
      expect((await here.loadLogStart()).care).toEqual([careAt(1, 'water'), careAt(4)]);
    });
  });

  it('shows a write from this page to every read asked for after it, even in the same turn', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.appendCare(careAt(1));
    const before = store.loadCare();
    const appended = store.appendOpened(petalAt(2));
    const after = store.loadOpened();
    await appended;
    expect(await before).toEqual([careAt(1)]);
    expect(await after).toEqual([petalAt(2)]);
  });

  it('skips bad rows with the exact warnings and never removes them', async () => {
    const { factory, options } = freshDb();
    const noMessage: Record<string, unknown> = { ...petalAt(5) };
    delete noMessage.messageId;
    const planted = [careAt(1), noMessage, { ...careAt(2), kind: 'note' }, 'not an object', petalAt(6), careAt(3)];
    await plantEvents(factory, planted);
    const store = track(openStore(options, { channel: null }));

    expect(await store.loadCare()).toEqual([careAt(1), careAt(3)]);
    expect(warn.mock.calls).toEqual([
      ['storage: a care event has an unknown shape; it is skipped, not removed', { id: 3, event: { ...careAt(2), kind: 'note' } }],
      ['storage: a care event has an unknown shape; it is skipped, not removed', { id: 4, event: 'not an object' }],
    ]);
    warn.mockClear();

    expect(await store.loadOpened()).toEqual([petalAt(6)]);
    expect(warn.mock.calls).toEqual([
      ['storage: an opened petal has an unknown shape; it is skipped, not removed', { id: 2, event: noMessage }],
    ]);
    expect(await rawRows(factory, 'events')).toHaveLength(planted.length);
  });
  it('skips stored rows whose ts lies past the last instant dates hold, with the same warnings', async () => {
    const { factory, options } = freshDb();
    const lateCare = careAt(2 ** 53 - 1);
    const latePetal = petalAt(8.64e15 + 1);
    await plantEvents(factory, [careAt(1), lateCare, latePetal, careAt(8.64e15), petalAt(8.64e15)]);
    const store = track(openStore(options, { channel: null }));

    expect(await store.loadCare()).toEqual([careAt(1), careAt(8.64e15)]);
    expect(await store.loadOpened()).toEqual([petalAt(8.64e15)]);
    expect(warn.mock.calls).toEqual([
      ['storage: a care event has an unknown shape; it is skipped, not removed', { id: 2, event: lateCare }],
      ['storage: an opened petal has an unknown shape; it is skipped, not removed', { id: 3, event: latePetal }],
    ]);
    expect(await rawRows(factory, 'events')).toHaveLength(5);
  });
});

describe('the log summary', () => {
  /** A summary of `care` and `opened`, as the page keeps it once it has read them through row `through`. */
  function summaryOf(care: CareEvent[], opened: OpenedPetal[], through: number, last: CareEvent | OpenedPetal | null): LogSummary {
    return { through, last, opened, replay: replayFacts(replayLog(care, [keyA], 'UTC')) };
  }

  /** A store over two care events and a petal, with a summary of them kept. */
  async function summarised() {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.appendCare(careAt(1, 'water'));
    await store.appendOpened(petalAt(2));
    await store.appendCare(careAt(3));
    const whole = await store.loadLog();
    expect(whole).toEqual({ care: [careAt(1, 'water'), careAt(3)], opened: [petalAt(2)], through: 3, last: careAt(3) });
    const summary = summaryOf(whole.care, whole.opened, whole.through, careAt(3));
    await store.keepLogSummary(summary);
    return { factory, options, store, summary };
  }

  it('gives every row and no summary when none was kept, with the last row read', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    expect(await store.loadLogStart()).toEqual({ summary: null, care: [], opened: [], through: 0, last: null });
    await store.appendOpened(petalAt(1));
    await store.appendCare(careAt(2));
    expect(await store.loadLogStart()).toEqual({ summary: null, care: [careAt(2)], opened: [petalAt(1)], through: 2, last: careAt(2) });
    expect(warn).not.toHaveBeenCalled();
  });

  it('gives the kept summary and only the rows after it, each row through its check', async () => {
    const { factory, options, summary } = await summarised();
    const bad = { ...careAt(5), act: 'sing' };
    await plantEvents(factory, [careAt(4), bad, petalAt(6)]);
    const store = track(openStore(options, { channel: null }));
    const getAll = vi.spyOn(FakeObjectStore.prototype, 'getAll');
    try {
      store.readLogAhead();
      expect(await store.loadLogStart()).toEqual({ summary, care: [careAt(4)], opened: [petalAt(6)], through: 6, last: petalAt(6) });
      expect(getAll).toHaveBeenCalledTimes(1);
    } finally {
      getAll.mockRestore();
    }
    expect(warn.mock.calls).toEqual([['storage: a care event has an unknown shape; it is skipped, not removed', { id: 5, event: bad }]]);
    // The whole log is the same as ever, and the summary is no record of it.
    expect(await store.loadCare()).toEqual([careAt(1, 'water'), careAt(3), careAt(4)]);
    expect((await store.exportRose(keyA)).events).toEqual([careAt(1, 'water'), careAt(3), careAt(4)]);
    expect(await rawRows(factory, 'events')).toHaveLength(6);
  });

  it.each([
    ['its last row holds another record', (raw: IDBPDatabase) => raw.put('events' as never, { id: 3, event: careAt(30) } as never)],
    ['its last row is gone', (raw: IDBPDatabase) => raw.delete('events' as never, 3 as never)],
    ['the log was emptied', (raw: IDBPDatabase) => raw.clear('events' as never)],
  ])('is passed over without a word when %s, and every row is read', async (_, change) => {
    const { factory, options } = await summarised();
    const raw = await openRaw(factory);
    await change(raw);
    raw.close();
    const store = track(openStore(options, { channel: null }));
    const start = await store.loadLogStart();
    expect(start.summary).toBeNull();
    expect(start).toEqual({ summary: null, ...(await store.loadLog()) });
    expect(warn).not.toHaveBeenCalled();
  });

  it('is passed over with a warning when its shape is unknown, and a kept one of unknown shape is refused', async () => {
    const { factory, options, store, summary } = await summarised();
    const odd = { ...summary, replay: { ...summary.replay, keys: ['short'] } };
    await expect(store.keepLogSummary(odd)).rejects.toThrow(new TypeError('storage: refusing to keep a log summary of an unknown shape'));
    const raw = await openRaw(factory);
    await raw.put('profile' as never, { key: 'logSummary', value: odd } as never);
    raw.close();
    const again = track(openStore(options, { channel: null }));
    expect((await again.loadLogStart()).summary).toBeNull();
    expect(warn.mock.calls).toEqual([['storage: the log summary has an unknown shape; the whole log is read', odd]]);
  });

  it('names its own last row when no row follows it', async () => {
    const { options, summary } = await summarised();
    const store = track(openStore(options, { channel: null }));
    expect(await store.loadLogStart()).toEqual({ summary, care: [], opened: [], through: 3, last: careAt(3) });
  });

  it('leaves the other profile rows and the past keys as they were', async () => {
    const { store } = await summarised();
    expect(await store.loadPastKeys()).toEqual([]);
    expect(await store.loadSunsetPlace()).toBeNull();
    expect(await store.loadGardener()).toBeNull();
  });
});

describe('identity', () => {
  it('keeps the first identity; a second offer gives the first back', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    const [first, second] = await pair();
    expect(await store.keepIdentity({ publicKey: keyA, privateKey: first })).toEqual({ publicKey: keyA, privateKey: first });
    const again = await store.keepIdentity({ publicKey: keyB, privateKey: second });
    expect(again.publicKey).toBe(keyA);
    expect(again.privateKey).toBeInstanceOf(CryptoKey);
    expect(Object.keys(again)).toEqual(['publicKey', 'privateKey']);
    expect((await store.loadIdentity())?.publicKey).toBe(keyA);
    expect(await rawRows(factory, 'keys')).toHaveLength(1);
  });

  it('two offers made at once keep one identity', async () => {
    const { options } = freshDb();
    const a = track(openStore(options, { channel: null }));
    const b = track(openStore(options, { channel: null }));
    const [first, second] = await pair();
    const kept = await Promise.all([a.keepIdentity({ publicKey: keyA, privateKey: first }), b.keepIdentity({ publicKey: keyB, privateKey: second })]);
    expect(kept[0].publicKey).toBe(kept[1].publicKey);
  });

  it('is read ahead with the log for the first load only, and a keep is never hidden by a read made before it', async () => {
    const { options } = freshDb();
    const [a, b] = await pair();
    const first = track(openStore(options, { channel: null }));
    first.readLogAhead();
    await first.loadLogStart();
    // Read ahead while no identity was kept: keeping one is seen at once.
    expect(await first.keepIdentity({ publicKey: keyA, privateKey: a })).toEqual({ publicKey: keyA, privateKey: a });
    expect((await first.loadIdentity())?.publicKey).toBe(keyA);

    const second = track(openStore(options, { channel: null }));
    const get = vi.spyOn(FakeObjectStore.prototype, 'get');
    try {
      second.readLogAhead();
      expect((await second.loadIdentity())?.publicKey).toBe(keyA);
      const keysRead = () => get.mock.calls.filter(([key]) => key === 'self').length;
      expect(keysRead()).toBe(1);
      await second.loadIdentity();
      expect(keysRead()).toBe(2);
    } finally {
      get.mockRestore();
    }
    expect(await second.keepIdentity({ publicKey: keyB, privateKey: b })).toEqual({ publicKey: keyA, privateKey: a });
  });

  it('never overwrites a "self" row that is not an identity', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.loadCare();
    const db = await openRaw(factory);
    await db.put('keys' as never, { id: 'self', publicKey: keyA, privateKey: 'bytes' } as never);
    db.close();
    const [key] = await pair();
    await expect(store.keepIdentity({ publicKey: keyB, privateKey: key })).rejects.toMatchObject({ name: 'ConstraintError' });
    expect(await rawRows(factory, 'keys')).toEqual([{ id: 'self', publicKey: keyA, privateKey: 'bytes' }]);
    expect(await store.loadIdentity()).toBeNull();
    expect(warn).not.toHaveBeenCalled();
  });
});

describe('upgrade from version 1', () => {
  it('adds the empty tables and keeps the profile rows', async () => {
    const { factory, options } = freshDb();
    const v1 = await openRaw(factory, 1, (db) => db.createObjectStore('profile', { keyPath: 'key' }));
    await v1.put('profile' as never, { key: 'sunsetPlace', value: town } as never);
    await v1.put('profile' as never, { key: 'gardener', value: defaultGardenerLook } as never);
    v1.close();

    const store = track(openStore(options, { channel: null }));
    expect(await store.loadSunsetPlace()).toEqual(town);
    expect(await store.loadGardener()).toEqual(defaultGardenerLook);
    expect(await store.loadCare()).toEqual([]);
    expect(await store.loadIdentity()).toBeNull();
    await store.appendCare(careAt(1));
    const db = await openRaw(factory);
    expect(db.version).toBe(2);
    expect([...db.objectStoreNames].sort()).toEqual(['events', 'keys', 'profile']);
    db.close();
  });
});

describe('change notices', () => {
  async function twoPages(settings?: StoreSettings) {
    const { options } = freshDb();
    const s = settings ?? { channel: channelName() };
    const a = track(openStore(options, s));
    const b = track(openStore(options, s));
    const heardA: Notice[] = [];
    const heardB: Notice[] = [];
    a.onChange((n) => heardA.push(n));
    b.onChange((n) => heardB.push(n));
    return { a, b, heardA, heardB };
  }

  it('reach the other page and not the sender', async () => {
    const { a, heardA, heardB } = await twoPages();
    await a.appendCare(careAt(1));
    await a.appendOpened(petalAt(1));
    await a.saveSunsetPlace(town);
    await a.saveGardener(defaultGardenerLook);
    await a.importRose({ format: 'ambrin-rose', version: 2, keys: [keyB], events: [], opened: [] }, keyA);
    await vi.waitFor(() => expect(heardB).toEqual(['log', 'log', 'place', 'gardener', 'log']));
    expect(heardA).toEqual([]);
  });

  it('are neither sent nor received with channel null', async () => {
    const name = channelName();
    const { options } = freshDb();
    const silent = track(openStore(options, { channel: null }));
    const listener = track(openStore(options, { channel: name }));
    const heard: Notice[] = [];
    const heardSilent: Notice[] = [];
    listener.onChange((n) => heard.push(n));
    silent.onChange((n) => heardSilent.push(n));
    await silent.appendCare(careAt(1));
    await silent.saveSunsetPlace(town);
    const probe = track(openStore(options, { channel: name }));
    await probe.saveGardener(defaultGardenerLook);
    await vi.waitFor(() => expect(heard).toEqual(['gardener']));
    expect(heardSilent).toEqual([]);
    expect(await silent.loadCare()).toEqual([careAt(1)]);
  });

  it('pass only the three notice texts to listeners, in the order added, once each', async () => {
    const name = channelName();
    const { options } = freshDb();
    const store = track(openStore(options, { channel: name }));
    const order: string[] = [];
    const first = (n: Notice) => order.push(`first:${n}`);
    const second = (n: Notice) => order.push(`second:${n}`);
    store.onChange(first);
    store.onChange(second);
    store.onChange(first);
    const removeLater = store.onChange((n) => order.push(`removed:${n}`));
    removeLater();
    const sender = new BroadcastChannel(name);
    for (const message of ['note', 'LOG', { notice: 'log' }, 42, 'log ', 'place']) sender.postMessage(message);
    sender.close();
    await vi.waitFor(() => expect(order).toEqual(['first:place', 'second:place']));
  });

  it('log a failing listener at error level and go on with the next', async () => {
    const { a, b, heardB } = await twoPages();
    const boom = new Error('listener broke');
    const rejected = new Error('listener rejected');
    b.onChange(() => {
      throw boom;
    });
    b.onChange(() => Promise.reject(rejected));
    const after: Notice[] = [];
    b.onChange((n) => after.push(n));
    await a.saveSunsetPlace(town);
    await vi.waitFor(() => expect(after).toEqual(['place']));
    expect(heardB).toEqual(['place']);
    await vi.waitFor(() => expect(error).toHaveBeenCalledTimes(2));
    expect(error).toHaveBeenCalledWith('storage: a listener for changes in another tab failed', boom);
    expect(error).toHaveBeenCalledWith('storage: a listener for changes in another tab failed', rejected);
  });

  it('warn when posting fails, and the write still stands', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: channelName() }));
    const failure = new DOMException('closed', 'InvalidStateError');
    vi.spyOn(BroadcastChannel.prototype, 'postMessage').mockImplementation(() => {
      throw failure;
    });
    await expect(store.appendCare(careAt(1))).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith('storage: could not tell the other tabs about a change; they will see it on their next load', failure);
    expect(await store.loadCare()).toEqual([careAt(1)]);
  });

  it('work without a platform channel', async () => {
    const saved = globalThis.BroadcastChannel;
    vi.stubGlobal('BroadcastChannel', undefined);
    try {
      const { options } = freshDb();
      const store = track(openStore(options));
      await store.saveGardener(defaultGardenerLook);
      expect(await store.loadGardener()).toEqual(defaultGardenerLook);
    } finally {
      vi.stubGlobal('BroadcastChannel', saved);
    }
  });
});

describe('close', () => {
  it('stops listeners, fails every later operation and lets the database go', async () => {
    const { factory, options } = freshDb();
    const name = channelName();
    const store = openStore(options, { channel: name });
    const other = track(openStore(options, { channel: name }));
    const heard: Notice[] = [];
    store.onChange((n) => heard.push(n));
    await store.appendCare(careAt(1));
    store.close();
    await other.saveGardener(defaultGardenerLook);
    const [key] = await pair();
    const operations: (() => Promise<unknown>)[] = [
      () => store.loadSunsetPlace(),
      () => store.saveSunsetPlace(town),
      () => store.loadGardener(),
      () => store.saveGardener(defaultGardenerLook),
      () => store.appendCare(careAt(2)),
      () => store.loadCare(),
      () => store.appendOpened(petalAt(2)),
      () => store.loadOpened(),
      () => store.keepIdentity({ publicKey: keyA, privateKey: key }),
      () => store.loadIdentity(),
      () => store.loadPastKeys(),
      () => store.exportRose(keyA),
      () => store.importRose({ format: 'ambrin-rose', version: 2, keys: [keyB], events: [], opened: [] }, keyA),
    ];
    for (const operation of operations) await expect(operation()).rejects.toThrow('storage: the store is closed');
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(heard).toEqual([]);
    expect(await rawRows(factory, 'events')).toEqual([{ id: 1, event: careAt(1) }]);
    // Its connection is closed, so an upgrade elsewhere is not held up by it.
    other.close();
    const next = await openRaw(factory, 3);
    expect(next.version).toBe(3);
    next.close();
  });

  it('fails each operation with the database error when the database cannot be opened', async () => {
    const { factory, options } = freshDb();
    const failure = new DOMException('no room', 'UnknownError');
    vi.spyOn(factory, 'open').mockImplementation(() => {
      throw failure;
    });
    const store = track(openStore(options, { channel: null }));
    await expect(store.loadCare()).rejects.toBe(failure);
    await expect(store.saveGardener(defaultGardenerLook)).rejects.toBe(failure);
  });
});

describe('importRose', () => {
  function roseOf(keys: string[], events: unknown[], opened: unknown[] = []) {
    return { format: 'ambrin-rose', version: 2, keys, events, opened };
  }

  /** A store and another page's store over the same database, with the notices the other one hears. */
  function twoPages() {
    const name = channelName();
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: name }));
    const other = track(openStore(options, { channel: name }));
    const heard: Notice[] = [];
    other.onChange((n) => heard.push(n));
    return { factory, store, heard };
  }

  it('adds new records after the old ones and counts them', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.appendCare(careAt(500));
    await store.appendOpened(petalAt(500));
    const counts = await store.importRose(
      roseOf([keyB, keyA, keyB], [careAt(10, 'water', keyB), careAt(500), careAt(10, 'water', keyB), { ...careAt(10, 'water', keyB), amount: 0.25 }], [petalAt(500), petalAt(20, 'dusk')]),
      keyA,
    );
    expect(counts).toEqual({ added: 2, petals: 1 });
    expect((await rawRows(factory, 'events')).map((row) => (row as { id: number }).id)).toEqual([1, 2, 3, 4, 5]);
    expect(await store.loadCare()).toEqual([careAt(500), careAt(10, 'water', keyB), { ...careAt(10, 'water', keyB), amount: 0.25 }]);
    expect(await store.loadOpened()).toEqual([petalAt(500), petalAt(20, 'dusk')]);
    expect(await store.loadPastKeys()).toEqual([keyB]);
  });

  it('adds nothing when a file just saved here is brought back, and leaves the past keys as they were', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.importRose(roseOf([keyB, keyC], [careAt(1, 'weed', keyB)]), keyA);
    await store.appendCare(careAt(2));
    await store.appendOpened(petalAt(3));
    const doc = await store.exportRose(keyA);
    expect(doc.keys).toEqual([keyA, keyB, keyC]);
    const text = writeRoseFile(doc);
    expect(text.startsWith('{\n "format": "ambrin-rose",\n "version": 2,\n "keys": [\n  "' + keyA + '"')).toBe(true);
    expect(await store.importRose(JSON.parse(text), keyA)).toEqual({ added: 0, petals: 0 });
    expect(await store.loadPastKeys()).toEqual([keyB, keyC]);
    expect(await store.loadCare()).toHaveLength(2);
  });

  it('keeps the stored past keys first, takes each key once and never the current key', async () => {
    const { options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.importRose(roseOf([keyC], []), keyA);
    await store.importRose(roseOf([keyA, keyB, keyC, keyB], []), keyA);
    expect(await store.loadPastKeys()).toEqual([keyC, keyB]);
  });

  it('uses the empty list for stored past keys of another shape, without a warning', async () => {
    const { factory, options } = freshDb();
    const store = track(openStore(options, { channel: null }));
    await store.loadCare();
    const db = await openRaw(factory);
    await db.put('profile' as never, { key: 'pastKeys', value: 'nonsense' } as never);
    db.close();
    await store.importRose(roseOf([keyB], []), keyA);
    expect(await store.loadPastKeys()).toEqual([keyB]);
    expect(warn).not.toHaveBeenCalled();
  });

  describe('the past keys over many files', () => {
    const keyOf = (i: number) => `p${String(i).padStart(86, '0')}`;
    const keysOf = (from: number, count: number) => Array.from({ length: count }, (_, i) => keyOf(from + i));

    it(`keeps at most ${pastKeysCap}: those seen longest ago give way, never one the file names, and says so`, async () => {
      const { options } = freshDb();
      const store = track(openStore(options, { channel: null }));
      // Two files of 256 keys fill the list exactly, without a word.
      await store.importRose(roseOf(keysOf(0, 256), []), keyA);
      await store.importRose(roseOf(keysOf(256, 256), []), keyA);
      expect(await store.loadPastKeys()).toEqual(keysOf(0, 512));
      expect(warn).not.toHaveBeenCalled();
      // A third file names one of the oldest keys again, the current key and 100 new ones.
      const third = [keyOf(0), keyA, ...keysOf(512, 100)];
      await store.importRose(roseOf(third, []), keyA);
      const kept = await store.loadPastKeys();
      expect(kept).toHaveLength(pastKeysCap);
      expect(kept).toEqual([keyOf(0), ...keysOf(101, 411), ...keysOf(512, 100)]);
      expect(kept).not.toContain(keyA);
      expect(warn.mock.calls).toEqual([[`storage: the past keys would pass ${pastKeysCap}; the 100 seen longest ago are dropped`]]);
      // A saved file carries the current key first, then the kept ones.
      expect((await store.exportRose(keyA)).keys).toEqual([keyA, ...kept]);
    });
  });

  describe('from a chosen file', () => {
    const fileOf = (doc: unknown) => {
      const text = typeof doc === 'string' ? doc : JSON.stringify(doc);
      return { size: new TextEncoder().encode(text).length, text: vi.fn(async () => text) };
    };

    it('reads, checks and merges it, and tells the other pages', async () => {
      const { store, heard } = twoPages();
      await store.appendCare(careAt(1));
      const file = fileOf(roseOf([keyB], [careAt(1), careAt(2, 'water', keyB)], [petalAt(3)]));
      expect(await store.importRoseFile(file, keyA)).toEqual({ kind: 'rose', counts: { added: 1, petals: 1 } });
      expect(await store.loadCare()).toEqual([careAt(1), careAt(2, 'water', keyB)]);
      expect(await store.loadPastKeys()).toEqual([keyB]);
      await vi.waitFor(() => expect(heard).toEqual(['log', 'log']));
    });

    it.each([
      ['text that is not JSON', fileOf('Dear diary'), 'not-a-rose'],
      ['JSON of another kind', fileOf({ format: 'other' }), 'not-a-rose'],
      ['a file over 16 MB', { size: 16 * 1024 * 1024 + 1, text: vi.fn(async () => '{}') }, 'too-large'],
    ])('%s: answered, nothing written, no notice', async (_, file, kind) => {
      const { factory, store, heard } = twoPages();
      await store.appendCare(careAt(1));
      expect(await store.importRoseFile(file, keyA)).toEqual({ kind });
      expect(await rawRows(factory, 'events')).toEqual([{ id: 1, event: careAt(1) }]);
      expect(await rawRows(factory, 'profile')).toEqual([]);
      await store.saveGardener(defaultGardenerLook);
      await vi.waitFor(() => expect(heard).toEqual(['log', 'gardener']));
    });

    it('fails with the storage error, never as a file without a rose', async () => {
      const { options } = freshDb();
      const store = track(openStore(options, { channel: null }));
      const full = new DOMException('quota', 'QuotaExceededError');
      vi.spyOn(FakeObjectStore.prototype, 'put').mockImplementation(() => {
        throw full;
      });
      await expect(store.importRoseFile(fileOf(roseOf([keyB], [careAt(2)])), keyA)).rejects.toBe(full);
    });
  });

  it('sends "log" also when nothing was new', async () => {
    const { store, heard } = twoPages();
    expect(await store.importRose(roseOf([keyA], []), keyA)).toEqual({ added: 0, petals: 0 });
    await vi.waitFor(() => expect(heard).toEqual(['log']));
  });

  describe('when a write fails inside the merge', () => {
    async function failingMerge(fail: (original: IDBObjectStore['add'], self: IDBObjectStore, row: unknown) => IDBRequest) {
      const { factory, options } = freshDb();
      const name = channelName();
      const store = track(openStore(options, { channel: name }));
      const other = track(openStore(options, { channel: name }));
      const heard: Notice[] = [];
      other.onChange((n) => heard.push(n));
      await store.appendCare(careAt(1));
      await store.importRose(roseOf([keyB], []), keyA);
      await vi.waitFor(() => expect(heard).toEqual(['log', 'log']));
      heard.length = 0;

      const original = FakeObjectStore.prototype.add;
      let calls = 0;
      const spy = vi.spyOn(FakeObjectStore.prototype, 'add').mockImplementation(function (this: IDBObjectStore, row: unknown) {
        calls += 1;
        return calls === 2 ? fail(original, this, row) : original.call(this, row);
      });
      const outcome = store.importRose(roseOf([keyC], [careAt(2), careAt(3), careAt(4)]), keyA);
      await expect(outcome).rejects.toBeDefined();
      spy.mockRestore();

      expect(await rawRows(factory, 'events')).toEqual([{ id: 1, event: careAt(1) }]);
      expect(await store.loadPastKeys()).toEqual([keyB]);
      // The next notice arrives alone: the failed merge sent none.
      await store.saveGardener(defaultGardenerLook);
      await vi.waitFor(() => expect(heard).toEqual(['gardener']));
      return outcome.catch((e: unknown) => e);
    }

    it('undoes the past keys and every row when the database refuses a row', async () => {
      const failure = await failingMerge((original, self, row) => original.call(self, { ...(row as object), id: 1 }));
      expect(failure).toMatchObject({ name: 'ConstraintError' });
    });

    it('removes exactly the rows an engine kept of the aborted merge, and a later import adds them whole', async () => {
      const { factory, options } = freshDb();
      const store = track(openStore(options, { channel: null }));
      await store.appendCare(careAt(1));
      const file = roseOf([keyC], [careAt(2), careAt(3), careAt(4)]);
      const original = FakeObjectStore.prototype.add;
      let calls = 0;
      const spy = vi.spyOn(FakeObjectStore.prototype, 'add').mockImplementation(function (this: IDBObjectStore, row: unknown) {
        calls += 1;
        if (calls !== 2) return original.call(this, row);
        // An engine that writes on outside the aborted transaction: this
        // row lands for good, and so does one another page appended.
        const leak = this.transaction.db.transaction('events', 'readwrite').objectStore('events');
        original.call(leak, row);
        original.call(leak, { event: careAt(9) });
        return original.call(this, { ...(row as object), id: 1 });
      });
      await expect(store.importRose(file, keyA)).rejects.toMatchObject({ name: 'ConstraintError' });
      spy.mockRestore();
      expect((await rawRows(factory, 'events')).map((row) => (row as { event: unknown }).event)).toEqual([careAt(1), careAt(9)]);
      expect(warn).toHaveBeenCalledWith('storage: the failed import had left 1 of its rows behind; they are removed');
      expect(await store.loadPastKeys()).toEqual([]);

      expect(await store.importRose(file, keyA)).toEqual({ added: 3, petals: 0 });
      expect(await store.loadCare()).toEqual([careAt(1), careAt(9), careAt(2), careAt(3), careAt(4)]);
    });

    it('proves the room first: a disk that cannot take the rows refuses the import before a row is written', async () => {
      const { factory, options } = freshDb();
      const store = track(openStore(options, { channel: null }));
      await store.appendCare(careAt(1));
      const full = new DOMException('disk full', 'UnknownError');
      const original = FakeObjectStore.prototype.put;
      const sizes: number[] = [];
      const spy = vi.spyOn(FakeObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, row: unknown) {
        const { key, value } = row as { key: string; value: Uint8Array };
        if (key !== 'roomCheck') return original.call(this, row);
        sizes.push(value.length);
        throw full;
      });
      await expect(store.importRose(roseOf([keyC], [careAt(2), careAt(3)]), keyA)).rejects.toBe(full);
      spy.mockRestore();
      expect(sizes[0]).toBeGreaterThan(2 * JSON.stringify([careAt(2), careAt(3)]).length - 1);
      expect(await rawRows(factory, 'events')).toEqual([{ id: 1, event: careAt(1) }]);
      expect(await rawRows(factory, 'profile')).toEqual([]);
      // With room again, the scratch row is gone once the import is done.
      expect(await store.importRose(roseOf([keyC], [careAt(2), careAt(3)]), keyA)).toEqual({ added: 2, petals: 0 });
      expect(await rawRows(factory, 'profile')).toEqual([{ key: 'pastKeys', value: [keyC] }]);
    });

    it('undoes the past keys and every row when adding throws', async () => {
      const boom = new DOMException('quota', 'QuotaExceededError');
      const failure = await failingMerge(() => {
        throw boom;
      });
      expect(failure).toBe(boom);
    });
  });
});
