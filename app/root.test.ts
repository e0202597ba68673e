import { describe, expect, it, vi } from 'vitest';

const opened = vi.hoisted(() => ({ count: 0 }));
vi.mock('../keeping/store', async (original) => {
  const actual = await original<typeof import('../keeping/store')>();
  return {
    ...actual,
    openStore: (...args: Parameters<typeof actual.openStore>) => {
      opened.count += 1;
      return actual.openStore(...args);
    },
  };
});

import type { Store } from '../keeping/store';
import { readingAhead, start } from './root';

describe('starting the page', () => {
  it('fails before opening the store when the page has no #app element', () => {
    const asked: string[] = [];
    const doc = {
      getElementById: (id: string) => {
        asked.push(id);
        return null;
      },
    };
    expect(() => start(doc)).toThrowError(new Error('index.html has no #app element'));
    expect(asked).toEqual(['app']);
    expect(opened.count).toBe(0);
  });
});

describe('the reads started with the page', () => {
  const storeOf = (loadGardener: Store['loadGardener']) => {
    const asked: string[] = [];
    const store = {
      loadGardener: vi.fn(() => (asked.push('gardener'), loadGardener())),
      loadSunsetPlace: vi.fn(async () => (asked.push('place'), null)),
      readLogAhead: vi.fn(() => void asked.push('log')),
      loadCare: vi.fn(async () => []),
    } as unknown as Store;
    return { store, asked };
  };

  it("reads the gardener, the place, then the log, and the page shell's first loads take those reads", async () => {
    const look = { hat: 'straw' } as unknown as Awaited<ReturnType<Store['loadGardener']>>;
    const { store, asked } = storeOf(async () => look);
    const ahead = readingAhead(store);
    expect(asked).toEqual(['gardener', 'place', 'log']);
    await expect(ahead.loadGardener()).resolves.toBe(look);
    await expect(ahead.loadSunsetPlace()).resolves.toBeNull();
    expect(asked).toEqual(['gardener', 'place', 'log']);
    // Later loads read again; the other calls are the store's own.
    await ahead.loadGardener();
    await ahead.loadSunsetPlace();
    expect(asked).toEqual(['gardener', 'place', 'log', 'gardener', 'place']);
    expect(ahead.loadCare).toBe(store.loadCare);
  });

  it('gives a failed read to the load that takes it, and not to the page before that', async () => {
    const failure = new Error('storage: gone');
    const { store } = storeOf(() => Promise.reject(failure));
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const ahead = readingAhead(store);
      await new Promise((done) => setTimeout(done, 0));
      expect(unhandled).not.toHaveBeenCalled();
      await expect(ahead.loadGardener()).rejects.toBe(failure);
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });
});
