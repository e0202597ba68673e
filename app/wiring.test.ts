import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CareEvent, Town } from '../model/records';
import type { ChangeListener, Store } from '../keeping/store';
import { guessTown } from '../places/zone-guess';
import type { CatalogueModule } from '../places/load-catalogue';
import {
  atFirstUse,
  importCatalogue,
  makeBringBackRose,
  makeKeeping,
  makeSaveFile,
  makeSunsetServices,
  makeWiring,
  readDeviceZone,
  type SaveHost,
  type StorageManagerLike,
} from './wiring';
import type { KeepingServices } from '../views/services';

const key = 'K'.repeat(87);
const care: CareEvent = {
  kind: 'care',
  ts: Date.UTC(2025, 2, 30, 9),
  localDay: '2025-03-30',
  from: key,
  to: key,
  act: 'shade',
  trace: 'petal:rose',
  messageId: null,
  clientVersion: '0.1.3',
};
const brno: Town = { name: 'Brno', region: 'South Moravia', country: 'Czechia', lat: 49.19, lon: 16.61, timeZone: 'Europe/Prague' };

/** A store whose operations are spies; `notify` plays a notice from another page. */
function fakeStore() {
  const listeners = new Set<ChangeListener>();
  const store = {
    loadSunsetPlace: vi.fn(async () => null),
    saveSunsetPlace: vi.fn(async () => {}),
    loadGardener: vi.fn(async () => null),
    saveGardener: vi.fn(async () => {}),
    appendCare: vi.fn(async (_event: CareEvent) => {}),
    loadCare: vi.fn(async () => []),
    appendOpened: vi.fn(async () => {}),
    loadOpened: vi.fn(async () => []),
    readLogAhead: vi.fn(),
    readRoseAhead: vi.fn(),
    loadLogStart: vi.fn(async () => ({ summary: null, care: [], opened: [], through: 0, last: null })),
    loadLog: vi.fn(async () => ({ care: [], opened: [], through: 0, last: null })),
    keepLogSummary: vi.fn(async () => {}),
    keepIdentity: vi.fn(async (identity) => identity),
    loadIdentity: vi.fn(async () => null),
    loadPastKeys: vi.fn(async () => []),
    exportRose: vi.fn(async (k: string) => ({ format: 'ambrin-rose', version: 2, keys: [k], events: [], opened: [] }) as const),
    importRose: vi.fn(async () => ({ added: 2, petals: 0 })),
    importRoseFile: vi.fn(async () => ({ kind: 'rose', counts: { added: 2, petals: 0 } }) as const),
    onChange: vi.fn((listener: ChangeListener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    }),
    close: vi.fn(),
  } satisfies Store;
  const notify = (notice: 'log' | 'place' | 'gardener') => listeners.forEach((listener) => listener(notice));
  return { store, notify };
}

function sunsetWith(importer: () => Promise<CatalogueModule>, guess: Town | null = null) {
  return makeSunsetServices({ store: fakeStore().store, guess: () => guess, importCatalogue: importer, now: () => 1234 });
}

function wiringDeps(store: Store, keeping: KeepingServices = makeKeeping(undefined)) {
  return {
    store,
    deviceZone: () => 'Europe/Prague',
    identity: async () => ({ publicKey: key, kept: true }),
    now: () => 5678,
    keeping,
    storage: undefined,
    saveFile: () => undefined,
  };
}

function wiringWith(store: Store, keeping?: KeepingServices) {
  return makeWiring(wiringDeps(store, keeping));
}

/** Lets every settled promise run its reactions. */
const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('bringing a rose back from a chosen file', () => {
  const fileOf = (size: number) => ({ size, text: vi.fn(async () => '{}') });
  /** A storage estimate that answers room or none, one answer per question (the last one repeats). */
  const estimating = (...room: boolean[]) => ({
    estimate: vi.fn(async () => {
      const fits = room.length > 1 ? room.shift()! : room[0];
      return { quota: 100_000_000, usage: fits ? 0 : 99_000_000 };
    }),
  });

  it('hands a file that fits to the store and gives what the store made of it', async () => {
    const counts = { added: 3, petals: 1 };
    const store = { importRoseFile: vi.fn(async () => ({ kind: 'rose', counts }) as const) };
    const file = fileOf(5_000_000);
    expect(await makeBringBackRose(store, estimating(true))(file, key)).toEqual({ kind: 'rose', counts });
    expect(store.importRoseFile).toHaveBeenCalledWith(file, key);
    store.importRoseFile.mockResolvedValueOnce({ kind: 'not-a-rose' } as never);
    expect(await makeBringBackRose(store, undefined)(file, key)).toEqual({ kind: 'not-a-rose' });
  });

  it.each([
    ['a file over 16 MB', 16 * 1024 * 1024 + 1, estimating(true), { kind: 'too-large' }],
    ['a file the device has no room for', 5_000_000, estimating(false), { kind: 'no-room' }],
  ])('%s is refused before a byte of it is read or kept', async (_, size, storage, outcome) => {
    const store = { importRoseFile: vi.fn() };
    const file = fileOf(size);
    expect(await makeBringBackRose(store, storage)(file, key)).toEqual(outcome);
    expect(store.importRoseFile).not.toHaveBeenCalled();
    expect(file.text).not.toHaveBeenCalled();
  });

  it.each<[string, unknown, ReturnType<typeof estimating> | undefined, string]>([
    ['a full quota', new DOMException('full', 'QuotaExceededError'), estimating(true), 'no-room'],
    ['an unknown error', new DOMException('disk', 'UnknownError'), estimating(true), 'no-room'],
    ['an aborted transaction', new DOMException('aborted', 'AbortError'), undefined, 'no-room'],
    ['another failure once the room has run short', new DOMException('gone', 'InvalidStateError'), estimating(true, false), 'no-room'],
    ['another failure with room to spare', new DOMException('gone', 'InvalidStateError'), estimating(true), 'not-kept'],
    ['another failure where the device cannot say', new Error('closed'), undefined, 'not-kept'],
  ])('a storage failure (%s) is told apart from a file that holds no rose', async (_, failure, storage, kind) => {
    const store = { importRoseFile: vi.fn(async () => Promise.reject(failure)) };
    expect(await makeBringBackRose(store, storage)(fileOf(5_000_000), key)).toEqual({ kind, error: failure });
  });
});

describe('the two service objects', () => {
  it('hold their members in order: the store’s calls by the store’s names, then what the page adds', () => {
    const { store } = fakeStore();
    expect(Object.keys(makeSunsetServices({ store, guess: () => null, importCatalogue, now: Date.now }))).toEqual([
      'loadSunsetPlace', 'saveSunsetPlace', 'onChange', 'search', 'now', 'guess',
    ]);
    expect(Object.keys(wiringWith(store))).toEqual([
      'loadCare', 'appendCare', 'loadOpened', 'appendOpened', 'loadPastKeys', 'exportRose', 'importRose',
      'loadGardener', 'saveGardener', 'onChange', 'loadLogStart', 'loadLog', 'keepLogSummary',
      'readRoseAhead', 'identity', 'sentences', 'clientVersion', 'now', 'saveFile', 'bringBackRose', 'keeping', 'installHint', 'deviceZone',
    ]);
  });

  it('give this build’s fixed values', () => {
    const wiring = wiringWith(fakeStore().store);
    expect(wiring.clientVersion).toBe('0.1.3');
    expect(wiring.sentences).toEqual([]);
    expect(wiring.installHint).toBe(false);
    expect(wiring.keeping.where).toBe('app');
    expect(wiring.deviceZone).toBe('Europe/Prague');
    expect(wiring.now()).toBe(5678);
  });

  it('hand the store’s answers and failures through unchanged', async () => {
    const { store } = fakeStore();
    const failure = new Error('storage: the disk is full');
    store.loadCare.mockRejectedValueOnce(failure);
    store.loadSunsetPlace.mockResolvedValueOnce({ kind: 'town', town: brno } as never);
    const wiring = wiringWith(store);
    const sunset = makeSunsetServices({ store, guess: () => null, importCatalogue, now: () => 1 });
    await expect(wiring.loadCare()).rejects.toBe(failure);
    expect(await sunset.loadSunsetPlace()).toEqual({ kind: 'town', town: brno });
    expect(await wiring.importRose({ format: 'ambrin-rose' }, key)).toEqual({ added: 2, petals: 0 });
    expect(store.importRose).toHaveBeenCalledWith({ format: 'ambrin-rose' }, key);
    expect((await wiring.exportRose(key)).keys).toEqual([key]);
  });

  it.each(['sunset', 'wiring'] as const)('%s: onChange hands on every notice, until stopped', (which) => {
    const { store, notify } = fakeStore();
    const services = which === 'sunset' ? makeSunsetServices({ store, guess: () => null, importCatalogue, now: () => 1 }) : wiringWith(store);
    const listener = vi.fn();
    const stop = services.onChange(listener);
    notify('log');
    notify('place');
    notify('gardener');
    expect(listener.mock.calls).toEqual([['log'], ['place'], ['gardener']]);
    stop();
    notify('log');
    expect(listener).toHaveBeenCalledTimes(3);
  });

  it('read the device zone from the platform’s date formatting', () => {
    expect(readDeviceZone()).toBe(Intl.DateTimeFormat().resolvedOptions().timeZone);
  });

  it('ask for the device zone and the guess at their first read, once, through atFirstUse', () => {
    const zone = vi.fn(() => 'Asia/Tokyo');
    const deviceZone = atFirstUse(zone);
    const guess = vi.fn(atFirstUse(() => guessTown(deviceZone())));
    const sunset = makeSunsetServices({ store: fakeStore().store, guess, importCatalogue, now: () => 1 });
    const wiring = makeWiring({ ...wiringDeps(fakeStore().store), deviceZone });
    expect(zone).not.toHaveBeenCalled();
    expect(guess).not.toHaveBeenCalled();
    expect(sunset.guess?.name).toBe('Tokyo');
    expect(sunset.guess?.name).toBe('Tokyo');
    expect(wiring.deviceZone).toBe('Asia/Tokyo');
    expect(zone).toHaveBeenCalledTimes(1);
  });
});

describe('the guess', () => {
  it.each([
    ['Asia/Tokyo', { name: 'Tokyo', region: '', country: 'Japan', lat: 35.69, lon: 139.75, timeZone: 'Asia/Tokyo' }],
    ['Asia/Calcutta', { name: 'Mumbai', region: '', country: 'India', lat: 19.02, lon: 72.86, timeZone: 'Asia/Calcutta' }],
    ['UTC', null],
    ['Mars/Olympus_Mons', null],
  ])('for %s is %o', (zone, town) => {
    expect(sunsetWith(importCatalogue, guessTown(zone)).guess).toEqual(town);
  });
});

describe('town search', () => {
  function deferred<T>() {
    let resolve!: (value: T) => void;
    let reject!: (error: unknown) => void;
    const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
    return { promise, resolve, reject };
  }

  it('loads nothing before the first search, and one load serves searches made while it runs', async () => {
    const load = deferred<CatalogueModule>();
    const searchTowns = vi.fn((text: string) => [{ ...brno, name: text }]);
    const importer = vi.fn(() => load.promise);
    const sunset = sunsetWith(importer);
    expect(importer).not.toHaveBeenCalled();
    const first = sunset.search('Br');
    const second = sunset.search('Brn');
    load.resolve({ searchTowns });
    expect((await first)[0].name).toBe('Br');
    expect((await second)[0].name).toBe('Brn');
    await sunset.search('Brno');
    expect(importer).toHaveBeenCalledTimes(1);
    // The default limit of the catalogue applies.
    expect(searchTowns).toHaveBeenLastCalledWith('Brno');
  });

  it('gives a failed load to the searches that waited for it, and the next search loads again', async () => {
    const failure = new Error('the chunk could not be fetched');
    const importer = vi
      .fn<() => Promise<CatalogueModule>>()
      .mockRejectedValueOnce(failure)
      .mockResolvedValue({ searchTowns: () => [brno] });
    const sunset = sunsetWith(importer);
    const waiting = [sunset.search('Br'), sunset.search('Brn')];
    for (const search of waiting) await expect(search).rejects.toBe(failure);
    expect(importer).toHaveBeenCalledTimes(1);
    expect(await sunset.search('Brno')).toEqual([brno]);
    expect(await sunset.search('Brno')).toEqual([brno]);
    expect(importer).toHaveBeenCalledTimes(2);
  });

  it('searches the real catalogue, at most 8 towns', async () => {
    const sunset = sunsetWith(importCatalogue);
    expect((await sunset.search('London')).map((town) => town.country)).toEqual([
      'United Kingdom', 'Canada', 'United States of America', 'United Kingdom', 'South Africa', 'United States of America',
    ]);
    expect(await sunset.search('São')).toHaveLength(8);
  });
});

describe('asking once to keep the garden', () => {
  function keepingSpy(persist: () => Promise<boolean | null>) {
    return { where: 'app', persisted: vi.fn(async () => null), persist: vi.fn(persist) };
  }

  it('asks after the first successful append, and never again', async () => {
    const { store } = fakeStore();
    const keeping = keepingSpy(async () => true);
    const wiring = wiringWith(store, keeping);
    expect(keeping.persist).not.toHaveBeenCalled();
    await wiring.appendCare(care);
    await Promise.all([wiring.appendCare(care), wiring.appendCare(care)]);
    expect(store.appendCare).toHaveBeenCalledTimes(3);
    expect(keeping.persist).toHaveBeenCalledTimes(1);
  });

  it('asks nothing when the append fails, and asks after a later success', async () => {
    const { store } = fakeStore();
    const failure = new Error('storage: quota exceeded');
    store.appendCare.mockRejectedValueOnce(failure);
    const keeping = keepingSpy(async () => true);
    const wiring = wiringWith(store, keeping);
    await expect(wiring.appendCare(care)).rejects.toBe(failure);
    expect(keeping.persist).not.toHaveBeenCalled();
    await wiring.appendCare(care);
    expect(keeping.persist).toHaveBeenCalledTimes(1);
  });

  it('does not wait for the answer, and logs a failed request without passing it on', async () => {
    const { store } = fakeStore();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = new Error('not allowed');
    let refuse!: (error: unknown) => void;
    const keeping = keepingSpy(() => new Promise((_, reject) => (refuse = reject)));
    const wiring = wiringWith(store, keeping);
    await expect(wiring.appendCare(care)).resolves.toBeUndefined();
    refuse(failure);
    await settle();
    expect(error).toHaveBeenCalledWith('keep: asking the browser to keep the garden failed', failure);
    await wiring.appendCare(care);
    expect(keeping.persist).toHaveBeenCalledTimes(1);
  });
});

describe('the storage-keeping facility', () => {
  it.each<[string, StorageManagerLike | undefined, boolean | null, boolean | null]>([
    ['no Storage Manager', undefined, null, null],
    ['a Storage Manager without either question', {}, null, null],
    ['a kept storage', { persisted: async () => true, persist: async () => true }, true, true],
    ['a storage that may be cleared', { persisted: async () => false, persist: async () => false }, false, false],
    ['only persisted()', { persisted: async () => false }, false, null],
  ])('%s', async (_, storage, persisted, persist) => {
    const keeping = makeKeeping(storage);
    expect(keeping.where).toBe('app');
    expect(await keeping.persisted()).toBe(persisted);
    expect(await keeping.persist()).toBe(persist);
  });

  it('passes the platform’s failure on', async () => {
    const failure = new Error('denied');
    await expect(makeKeeping({ persist: () => Promise.reject(failure) }).persist()).rejects.toBe(failure);
  });
});

describe('saving a file through the host’s bridge', () => {
  function bridgeHost(save: (name: string, text: string) => unknown) {
    const target = new EventTarget();
    const bridge = { save: vi.fn(save) };
    const scope = Object.assign(target, { ambrinFile: bridge });
    const host: SaveHost = {
      window: scope as unknown as SaveHost['window'],
      document: {} as SaveHost['document'],
      urls: { createObjectURL: vi.fn(() => 'blob:unused'), revokeObjectURL: vi.fn() },
      setTimeout: vi.fn(),
    };
    const saved = (detail: unknown) => target.dispatchEvent(new CustomEvent('ambrin-file-saved', { detail }));
    return { host, bridge, saved, target };
  }

  it('shares one waiting call between two saves, and saves again once it has ended', async () => {
    const { host, bridge, saved } = bridgeHost(() => undefined);
    const saveFile = makeSaveFile(host);
    const first = saveFile('rose-2025-03-30.json', '{"a":1}');
    const second = saveFile('rose-2025-03-30.json', '{"b":2}');
    expect(second).toBe(first);
    expect(bridge.save).toHaveBeenCalledTimes(1);
    expect(bridge.save).toHaveBeenCalledWith('rose-2025-03-30.json', '{"a":1}');
    saved(true);
    expect(await first).toBe(true);
    expect(await second).toBe(true);
    const third = saveFile('rose-2025-03-31.json', '{}');
    expect(bridge.save).toHaveBeenCalledTimes(2);
    saved(false);
    expect(await third).toBe(false);
    expect(host.urls.createObjectURL).not.toHaveBeenCalled();
  });

  it.each([
    [true, true],
    [false, false],
    ['true', false],
    [1, false],
    [null, false],
    [undefined, false],
    [{ saved: true }, false],
  ])('an event whose detail is %o gives %s', async (detail, expected) => {
    const { host, saved } = bridgeHost(() => undefined);
    const result = makeSaveFile(host)('rose.json', '{}');
    saved(detail);
    expect(await result).toBe(expected);
  });

  it('stops listening once the event has come', async () => {
    const { host, saved, target } = bridgeHost(() => undefined);
    const remove = vi.spyOn(target, 'removeEventListener');
    const result = makeSaveFile(host)('rose.json', '{}');
    saved(true);
    await result;
    expect(remove).toHaveBeenCalledWith('ambrin-file-saved', expect.any(Function));
  });

  it.each([
    ['throws at once', () => { throw new Error('no save screen'); }],
    ['answers with a failed promise', () => Promise.reject(new Error('no save screen'))],
  ])('gives false and logs when the bridge %s, and the next save calls it again', async (_, save) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { host, bridge, target } = bridgeHost(save);
    const remove = vi.spyOn(target, 'removeEventListener');
    const saveFile = makeSaveFile(host);
    expect(await saveFile('rose.json', '{}')).toBe(false);
    expect(error).toHaveBeenCalledWith('keep: the app could not open the save screen', expect.objectContaining({ message: 'no save screen' }));
    expect(remove).toHaveBeenCalledWith('ambrin-file-saved', expect.any(Function));
    void saveFile('rose.json', '{}');
    expect(bridge.save).toHaveBeenCalledTimes(2);
  });
});

describe('saving a file as a download', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  /** Just enough of a document: a body that records links, and links that record what happens to them. */
  function downloadHost() {
    const events: string[] = [];
    const blobs: Blob[] = [];
    const link = {
      href: '',
      download: '',
      click: () => events.push(`click ${link.href} ${link.download}`),
      remove: () => events.push('remove'),
    };
    const host: SaveHost = {
      window: new EventTarget() as unknown as SaveHost['window'],
      document: {
        createElement: (tag: string) => {
          events.push(`create ${tag}`);
          return link;
        },
        body: { append: () => events.push('append') },
      } as unknown as SaveHost['document'],
      urls: {
        createObjectURL: (blob: Blob) => {
          blobs.push(blob);
          return 'blob:rose-1';
        },
        revokeObjectURL: (url: string) => events.push(`revoke ${url}`),
      },
      setTimeout: (run, ms) => setTimeout(run, ms),
    };
    return { host, events, blobs };
  }

  it('offers the text as JSON, gives nothing, and releases the address 10 s later', async () => {
    const { host, events, blobs } = downloadHost();
    const result = makeSaveFile(host)('rose-2025-03-30.json', '{"format":"ambrin-rose"}');
    expect(result).toBeUndefined();
    expect(blobs).toHaveLength(1);
    expect(blobs[0].type).toBe('application/json');
    expect(await blobs[0].text()).toBe('{"format":"ambrin-rose"}');
    expect(events).toEqual(['create a', 'append', 'click blob:rose-1 rose-2025-03-30.json', 'remove']);
    vi.advanceTimersByTime(9999);
    expect(events).not.toContain('revoke blob:rose-1');
    vi.advanceTimersByTime(1);
    expect(events.at(-1)).toBe('revoke blob:rose-1');
  });

  it('takes the download path when the bridge has no save operation', () => {
    const { host, events } = downloadHost();
    Object.assign(host.window, { ambrinFile: { open: () => {} } });
    expect(makeSaveFile(host)('rose.json', '{}')).toBeUndefined();
    expect(events).toContain('click blob:rose-1 rose.json');
  });
});
