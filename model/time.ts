// Lengths of time in milliseconds, for every module that counts in instants.

export const MS_PER_SECOND = 1000;
export const MS_PER_MINUTE = 60 * MS_PER_SECOND;
export const MS_PER_HOUR = 60 * MS_PER_MINUTE;
export const MS_PER_DAY = 24 * MS_PER_HOUR;

/** The latest instant the platform's dates can hold (±100,000,000 days from 1970). */
export const LAST_INSTANT = 100_000_000 * MS_PER_DAY;
