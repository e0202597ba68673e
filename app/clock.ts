// The page's clock: the device's time, held inside the days the garden can
// count. The calendar writes years 1000 to 9999 only and refuses anything
// else; a device clock set to the end of time (or before 1000) must not keep
// the rose from showing, so the reading is held at the nearest instant whose
// day, and the day on either side of it, can be written in every zone.

import { MS_PER_HOUR, utcMidnight } from '../model/time';

/** Zones run from 12 hours behind UTC to 14 ahead. */
const WEST = 12 * MS_PER_HOUR;
const EAST = 14 * MS_PER_HOUR;

/** The earliest instant kept: 1000-01-02 or later in every zone, so yesterday is still 1000-01-01 or later. */
export const FIRST_CLOCK_INSTANT = utcMidnight(1000, 1, 2) + WEST;
/** The latest instant kept: 9999-12-30 or earlier in every zone, so tomorrow is still 9999-12-31 or earlier. */
export const LAST_CLOCK_INSTANT = utcMidnight(9999, 12, 31) - EAST - 1;

export type ClockLog = Pick<Console, 'warn'>;

/** The instant held inside the countable days; NaN and infinities count as out of range too. */
export function heldInstant(reading: number): number {
  if (Number.isNaN(reading)) return LAST_CLOCK_INSTANT;
  return Math.min(LAST_CLOCK_INSTANT, Math.max(FIRST_CLOCK_INSTANT, reading));
}

const written = (instant: number) => (Number.isFinite(instant) ? new Date(instant).toISOString() : String(instant));

/**
 * The page's clock over `read` (the device's clock). A reading out of range is
 * held and said once, when the clock leaves the range; again only after it came back.
 */
export function pageClock(read: () => number, log: ClockLog = console): () => number {
  let held = false;
  return () => {
    const reading = read();
    const instant = heldInstant(reading);
    const out = instant !== reading;
    if (out && !held) {
      log.warn(
        `rose: the device's clock reads ${written(reading)}, beyond the days the garden can count; it keeps ${written(instant)}`,
      );
    }
    held = out;
    return instant;
  };
}
