import { describe, expect, it } from 'vitest';
import { addDays, localDay } from '../model/calendar';
import { FIRST_CLOCK_INSTANT, LAST_CLOCK_INSTANT, heldInstant, pageClock } from './clock';

const at = (iso: string) => Date.parse(iso);
// The zones at either end of the offsets, and one in between.
const zones = ['Pacific/Kiritimati', 'Etc/GMT+12', 'UTC', 'Europe/Prague'];

describe('the page clock at the ends of time', () => {
  it.each([
    ['an ordinary day', at('2025-03-30T12:00:00Z'), at('2025-03-30T12:00:00Z')],
    ['the last minute of 9999', at('9999-12-31T23:59:00Z'), LAST_CLOCK_INSTANT],
    ['the far future', 8.64e15, LAST_CLOCK_INSTANT],
    ['infinity', Number.POSITIVE_INFINITY, LAST_CLOCK_INSTANT],
    ['not a number', Number.NaN, LAST_CLOCK_INSTANT],
    ['before the year 1000', at('0999-06-01T00:00:00Z'), FIRST_CLOCK_INSTANT],
    ['minus infinity', Number.NEGATIVE_INFINITY, FIRST_CLOCK_INSTANT],
  ])('%s', (_, reading, held) => {
    expect(heldInstant(reading)).toBe(held);
  });

  it.each(zones)('today, yesterday and tomorrow can be written at both held ends in %s', (zone) => {
    for (const instant of [FIRST_CLOCK_INSTANT, LAST_CLOCK_INSTANT]) {
      const today = localDay(instant, zone);
      expect(() => addDays(today, 1)).not.toThrow();
      expect(() => addDays(today, -1)).not.toThrow();
    }
    expect(localDay(LAST_CLOCK_INSTANT, zone) <= '9999-12-30').toBe(true);
    expect(localDay(FIRST_CLOCK_INSTANT, zone) >= '1000-01-02').toBe(true);
  });

  it('holds the reading and says so once each time the device clock leaves the countable days', () => {
    const warnings: unknown[][] = [];
    let reading = at('9999-12-31T23:59:00Z');
    const now = pageClock(() => reading, { warn: (...args: unknown[]) => warnings.push(args) });
    expect([now(), now()]).toEqual([LAST_CLOCK_INSTANT, LAST_CLOCK_INSTANT]);
    expect(warnings).toHaveLength(1);
    expect(String(warnings[0][0])).toMatch(/^rose: the device's clock reads \+?0*9999-12-31T23:59:00\.000Z.*keeps 9999-12-30T09:59:59\.999Z$/);
    reading = at('2025-03-30T12:00:00Z');
    expect(now()).toBe(reading);
    reading = at('0500-01-01T00:00:00Z');
    expect(now()).toBe(FIRST_CLOCK_INSTANT);
    expect(warnings).toHaveLength(2);
  });
});
