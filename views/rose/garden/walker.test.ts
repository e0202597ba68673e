import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ACTS, WALK, Walker, easeInOut, type Frames } from './walker.svelte';

// Frames every 16 ms on the faked clock, as a display would give them.
const frames: Frames = {
  now: () => Date.now(),
  request: (step) => setTimeout(() => step(Date.now()), 16),
  cancel: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

const walker = (reduced = false) => new Walker({ reduced, frames });

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('ACTS', () => {
  it('puts each act at its angle in its pose', () => {
    expect(ACTS).toEqual({
      idle: { angle: -28, pose: 'stand' },
      water: { angle: -15, pose: 'pour' },
      weed: { angle: 4, pose: 'pull' },
      petals: { angle: 20, pose: 'sweep' },
      shade: { angle: -18, pose: 'carry' },
      touch: { angle: -10, pose: 'reach' },
    });
    expect(WALK).toEqual({ ms: 900, actMs: 1600, weedMs: 900 });
    expect(Object.isFrozen(ACTS.idle)).toBe(true);
  });
});

describe('easeInOut', () => {
  it.each([
    [0, 0],
    [0.25, 0.125],
    [0.5, 0.5],
    [0.75, 0.875],
    [0.9, 0.98],
    [1, 1],
    [-0.5, 0],
    [1.5, 1],
  ])('at %s of the time has done %s of the way', (p, share) => {
    expect(easeInOut(p)).toBeCloseTo(share, 12);
  });
});

describe('Walker', () => {
  it('starts at rest, standing at −28', () => {
    const w = walker();
    expect([w.current, w.angle, w.pose]).toEqual(['idle', -28, 'stand']);
  });

  it('walks to the act in 900 ms, eased, and goes back to rest after 1600 ms', () => {
    const w = walker();
    w.act('petals');
    expect([w.current, w.pose]).toEqual(['petals', 'sweep']);
    expect(w.angle).toBe(-28);
    vi.advanceTimersByTime(224);
    expect(w.angle).toBeCloseTo(-28 + 48 * easeInOut(224 / 900), 10);
    vi.advanceTimersByTime(226);
    expect(w.angle).toBeCloseTo(-4, 0);
    // The walk lands on the first frame at or after 900 ms (57 frames of 16 ms).
    vi.advanceTimersByTime(446);
    expect(w.angle).toBeLessThan(20);
    vi.advanceTimersByTime(16);
    expect(w.angle).toBe(20);
    vi.advanceTimersByTime(687);
    expect(w.current).toBe('petals');
    vi.advanceTimersByTime(1);
    expect([w.current, w.pose]).toEqual(['idle', 'stand']);
    vi.advanceTimersByTime(912);
    expect(w.angle).toBe(-28);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('takes the duration it is given', () => {
    const w = walker();
    w.act('weed', WALK.weedMs);
    vi.advanceTimersByTime(899);
    expect(w.current).toBe('weed');
    vi.advanceTimersByTime(1);
    expect(w.current).toBe('idle');
  });

  it('starts a new walk from wherever it is', () => {
    const w = walker();
    w.act('petals');
    vi.advanceTimersByTime(448);
    const midway = w.angle;
    w.act('shade');
    expect(w.angle).toBe(midway);
    vi.advanceTimersByTime(16);
    expect(w.angle).toBeCloseTo(midway + (-18 - midway) * easeInOut(16 / 900), 10);
    vi.advanceTimersByTime(912);
    expect(w.angle).toBe(-18);
  });

  it('a new act cancels the pending return', () => {
    const w = walker();
    w.act('touch');
    vi.advanceTimersByTime(1500);
    w.act('touch');
    vi.advanceTimersByTime(1500);
    expect(w.current).toBe('touch');
    vi.advanceTimersByTime(100);
    expect(w.current).toBe('idle');
  });

  it('pours for as long as the pour lasts and rests at once after it', () => {
    const w = walker();
    w.pour(true);
    expect([w.current, w.pose]).toEqual(['water', 'pour']);
    vi.advanceTimersByTime(10_000);
    expect([w.current, w.angle]).toEqual(['water', -15]);
    w.pour(false);
    expect(w.current).toBe('idle');
    vi.advanceTimersByTime(912);
    expect(w.angle).toBe(-28);
  });

  it('an act called "water" has no return either', () => {
    const w = walker();
    w.act('water', 10);
    vi.advanceTimersByTime(5000);
    expect(w.current).toBe('water');
  });

  it('the end of a pour leaves any other act alone', () => {
    const w = walker();
    w.act('shade');
    w.pour(false);
    expect(w.current).toBe('shade');
  });

  it('jumps under reduced motion', () => {
    const w = walker(true);
    w.act('weed');
    expect(w.angle).toBe(4);
    vi.advanceTimersByTime(1600);
    expect(w.angle).toBe(-28);
    w.pour(true);
    expect(w.angle).toBe(-15);
  });

  it('ignores a kind it does not know and a duration that is no time', () => {
    const w = walker();
    w.act('dance' as never);
    expect(w.current).toBe('idle');
    w.act('touch', Number.NaN);
    vi.advanceTimersByTime(1599);
    expect(w.current).toBe('touch');
    vi.advanceTimersByTime(1);
    expect(w.current).toBe('idle');
  });

  it('leaves no timer behind once stopped', () => {
    const w = walker();
    w.act('petals');
    vi.advanceTimersByTime(100);
    w.stop();
    expect(vi.getTimerCount()).toBe(0);
    const angle = w.angle;
    vi.advanceTimersByTime(5000);
    expect([w.current, w.angle]).toEqual(['petals', angle]);
  });
});
