// Lengths of time in milliseconds, and the small steps the calendar and the
// sun calculator share: a value written for an error message, and the UTC
// midnight that starts a calendar date.

export const MS_PER_SECOND = 1000;
export const MS_PER_MINUTE = 60 * MS_PER_SECOND;
export const MS_PER_HOUR = 60 * MS_PER_MINUTE;
export const MS_PER_DAY = 24 * MS_PER_HOUR;

/** The latest instant the platform's dates can hold (±100,000,000 days from 1970). */
export const LAST_INSTANT = 100_000_000 * MS_PER_DAY;

/** Writes any value for an error message without ever throwing itself. */
export function asText(value: unknown): string {
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

/** The year, month (1 to 12) and date of a "YYYY-MM-DD" text, as written. */
export function dateParts(day: string): { readonly year: number; readonly month: number; readonly date: number } {
  return { year: Number(day.slice(0, 4)), month: Number(day.slice(5, 7)), date: Number(day.slice(8, 10)) };
}

/** UTC midnight of a proleptic Gregorian date; a month or date out of range rolls over as calendar arithmetic does. */
export function utcMidnight(year: number, month: number, date: number): number {
  // setUTCFullYear, unlike Date.UTC, keeps years 0 to 99 as written.
  return new Date(0).setUTCFullYear(year, month - 1, date);
}
