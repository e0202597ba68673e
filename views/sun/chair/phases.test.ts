import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { ChairRun, SUNSET_MS } from './phases.svelte';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the chair scene phases', () => {
  test('watches for 30 s, then reads the clock once and shows the words', () => {
    let clock = 5_000;
    const now = vi.fn(() => clock);
    const chair = new ChairRun(() => ({ now }));
    chair.start();
    expect([chair.phase, chair.closesOnTap, chair.endTime]).toEqual(['watching', true, 0]);
    clock = 20_000;
    vi.advanceTimersByTime(SUNSET_MS - 1);
    expect([chair.phase, now.mock.calls.length]).toEqual(['watching', 0]);
    clock = 35_000;
    vi.advanceTimersByTime(1);
    expect([chair.phase, chair.closesOnTap, chair.endTime, now.mock.calls.length]).toEqual(['after', false, 35_000, 1]);
  });

  test('watching again starts a new run and a full new duration', () => {
    const chair = new ChairRun(() => ({ now: () => 1, durationMs: 1_000 }));
    chair.start();
    vi.advanceTimersByTime(1_000);
    chair.again();
    expect([chair.phase, chair.run]).toEqual(['watching', 1]);
    vi.advanceTimersByTime(999);
    expect(chair.phase).toBe('watching');
    vi.advanceTimersByTime(1);
    expect(chair.phase).toBe('after');
  });

  test('a new start cancels the timer of the run before', () => {
    const now = vi.fn(() => 7);
    const chair = new ChairRun(() => ({ now, durationMs: 1_000 }));
    chair.start();
    vi.advanceTimersByTime(600);
    chair.start();
    vi.advanceTimersByTime(600);
    expect([chair.phase, now.mock.calls.length]).toEqual(['watching', 0]);
    vi.advanceTimersByTime(400);
    expect([chair.phase, now.mock.calls.length, vi.getTimerCount()]).toEqual(['after', 1, 0]);
  });

  test('opened and closed 100 times leaves no timer behind', () => {
    const now = vi.fn(() => 7);
    for (let i = 0; i < 100; i++) {
      const chair = new ChairRun(() => ({ now }));
      chair.start();
      vi.advanceTimersByTime(i * 100);
      if (i % 3 === 0) chair.again();
      chair.stop();
    }
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(SUNSET_MS * 2);
    expect(now).not.toHaveBeenCalled();
  });
});
