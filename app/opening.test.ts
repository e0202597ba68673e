import 'fake-indexeddb/auto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { IDBFactory } from 'fake-indexeddb';
import { openStore } from '../keeping/store';
import { openEarly } from './opening';

const page = (hasApp: boolean) => ({ getElementById: (id: string) => (hasApp && id === 'app' ? ({} as HTMLElement) : null) });

/** A factory that counts the databases opened through it. */
function countingFactory() {
  const factory = new IDBFactory();
  const open = vi.spyOn(factory, 'open');
  return { factory, open };
}

describe('the database asked for before the program', () => {
  const pageFactory = (globalThis as { indexedDB?: IDBFactory }).indexedDB;
  afterEach(() => {
    (globalThis as { indexedDB?: IDBFactory }).indexedDB = pageFactory;
  });

  it('is not asked for on a page without its #app element', () => {
    const { factory, open } = countingFactory();
    expect(openEarly(page(false), factory)).toBeUndefined();
    expect(open).not.toHaveBeenCalled();
  });

  it("is the store's one database: the store reads and writes through it and opens no other", async () => {
    const { factory, open } = countingFactory();
    (globalThis as { indexedDB?: IDBFactory }).indexedDB = factory;
    const opening = openEarly(page(true), factory);
    expect(open).toHaveBeenCalledTimes(1);
    const store = openStore(undefined, { channel: null, opening });
    try {
      const place = { kind: 'device-zone' } as const;
      await store.saveSunsetPlace(place);
      await expect(store.loadSunsetPlace()).resolves.toEqual(place);
      await expect(store.loadCare()).resolves.toEqual([]);
      expect(open).toHaveBeenCalledTimes(1);
    } finally {
      store.close();
    }
  });

  it('fails no one until a read meets the failure', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const failing = {
        open: () => {
          throw new Error('storage: the disk is gone');
        },
      } as unknown as IDBFactory;
      const opening = openEarly(page(true), failing);
      expect(opening).toBeDefined();
      await new Promise((done) => setTimeout(done, 0));
      expect(unhandled).not.toHaveBeenCalled();
      const store = openStore(undefined, { channel: null, opening });
      await expect(store.loadGardener()).rejects.toThrow('storage: the disk is gone');
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });
});
