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

import { start } from './root';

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
