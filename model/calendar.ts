// Local calendar days and clock minutes in a named IANA time zone.
//
// Everything the game counts by day goes through these operations, so they
// never look at the device's own locale, calendar or numbering system: the
// formatters are pinned to the Gregorian calendar (proleptic for every year;
// V8's "iso8601" calendar turns Julian before 1582-10-15), Latin digits and a
// 24-hour clock that starts at 0.

import { asText, dateParts, MS_PER_DAY, utcMidnight } from './time';

/** Milliseconds since 1970-01-01T00:00:00Z. */
export type Instant = number;

/** A calendar day as "YYYY-MM-DD" in some time zone; texts compare in date order. */
export type LocalDay = string;

const DAY_PATTERN = /^\d{4}-\d{2}-\d{2}$/;
const COLON = ':'.charCodeAt(0);

// How each reading is formatted. The era is asked for only to tell years
// before 1 AD apart: without it the formatter writes 2001 BC as a plain "2001".
const formats = {
  day: {
    locale: 'en-CA',
    options: { calendar: 'gregory', numberingSystem: 'latn', era: 'short', year: 'numeric', month: '2-digit', day: '2-digit' },
  },
  minute: {
    locale: 'en-GB',
    options: { calendar: 'gregory', numberingSystem: 'latn', hourCycle: 'h23', hour: '2-digit', minute: '2-digit' },
  },
} as const satisfies Record<string, { locale: string; options: Intl.DateTimeFormatOptions }>;

type Reading = keyof typeof formats;

// The formatters of each zone name, each made on first use and kept for the
// life of the page. A zone the platform does not know makes the constructor
// throw, so nothing is cached for it.
const formatters = new Map<string, { [R in Reading]?: Intl.DateTimeFormat }>();

function formatter(reading: Reading, timeZone: string): Intl.DateTimeFormat {
  const zone = formatters.get(timeZone);
  const known = zone?.[reading];
  if (known !== undefined) return known;
  const { locale, options } = formats[reading];
  const made = new Intl.DateTimeFormat(locale, { ...options, timeZone });
  if (zone === undefined) formatters.set(timeZone, { [reading]: made });
  else zone[reading] = made;
  return made;
}

/**
 * Makes the zone's formatters ahead of their first use. The first formatter
 * of a page costs tens of milliseconds while the platform loads its zone
 * data, best paid while the page waits on something else. A zone the
 * platform does not know is left for its first real use to report.
 */
export function prepareCalendar(timeZone: string): void {
  try {
    for (const reading of Object.keys(formats) as Reading[]) formatter(reading, timeZone);
  } catch {
    // reported where the zone is first used
  }
}

/** A non-number is reported as NaN, the way the platform would coerce it. */
function finiteInstant(operation: string, value: unknown): number {
  const instant = typeof value === 'number' ? value : Number.NaN;
  if (!Number.isFinite(instant)) {
    throw new RangeError(`${operation}: epochMs must be a finite number, got ${asText(instant)}`);
  }
  return instant;
}

/** The LocalDay in `timeZone` at `epochMs` (a fraction of a millisecond is dropped toward zero). */
export function localDay(epochMs: Instant, timeZone: string): LocalDay {
  const instant = finiteInstant('localDay', epochMs);
  const parts = formatter('day', timeZone).formatToParts(instant);
  let year: string | undefined;
  let month: string | undefined;
  let day: string | undefined;
  let era: string | undefined;
  for (const part of parts) {
    if (part.type === 'year') year = part.value;
    else if (part.type === 'month') month = part.value;
    else if (part.type === 'day') day = part.value;
    else if (part.type === 'era') era = part.value;
  }
  if (year === undefined) throw new RangeError(`localDay: no year for ${asText(instant)} in ${timeZone}`);
  if (month === undefined) throw new RangeError(`localDay: no month for ${asText(instant)} in ${timeZone}`);
  if (day === undefined) throw new RangeError(`localDay: no day for ${asText(instant)} in ${timeZone}`);
  // Years before 1 AD become astronomical years (1 BC is 0), which never
  // make four unsigned digits and so are refused below.
  if (era === 'BC') year = String(1 - Number(year));
  const text = `${year}-${month}-${day}`;
  if (!DAY_PATTERN.test(text)) {
    throw new RangeError(`localDay: ${asText(instant)} gives an unrepresentable day '${text}'`);
  }
  return text;
}

/** The minute of the local 24-hour clock in `timeZone` at `epochMs`, 0 to 1439. */
export function localMinutes(epochMs: Instant, timeZone: string): number {
  const instant = finiteInstant('localMinutes', epochMs);
  const minutes = formatter('minute', timeZone);
  // Judging reads the clock of many events; the plain text "HH:MM" costs far
  // less than the parts, which remain the reading for any other shape.
  const text = minutes.format(instant);
  if (text.length === 5 && text.charCodeAt(2) === COLON) {
    const hour = Number(text.slice(0, 2));
    const minute = Number(text.slice(3, 5));
    if (Number.isInteger(hour) && Number.isInteger(minute)) return hour * 60 + minute;
  }
  let hour = 0;
  let minute = 0;
  for (const part of minutes.formatToParts(instant)) {
    if (part.type === 'hour') hour = Number(part.value);
    else if (part.type === 'minute') minute = Number(part.value);
  }
  return hour * 60 + minute;
}

/** True when `value` is a text of the day pattern (shape only: 2025-13-45 passes). */
export function isLocalDay(value: unknown): value is LocalDay {
  return typeof value === 'string' && DAY_PATTERN.test(value);
}

/** UTC midnight of the day `shift` days after `day`, month and date rolling over as calendar arithmetic does. */
function midnightAfter(day: LocalDay, shift: number): number {
  const { year, month, date } = dateParts(day);
  return utcMidnight(year, month, date + shift);
}

/** Whole days from `a` to `b` (negative when `b` is earlier). */
export function daysBetween(a: LocalDay, b: LocalDay): number {
  if (!isLocalDay(b)) throw new RangeError(`daysBetween: '${asText(b)}' is not a LocalDay`);
  if (!isLocalDay(a)) throw new RangeError(`daysBetween: '${asText(a)}' is not a LocalDay`);
  return Math.round((midnightAfter(b, 0) - midnightAfter(a, 0)) / MS_PER_DAY);
}

/** The LocalDay `n` days after `day` (before it when `n` is negative). */
export function addDays(day: LocalDay, n: number): LocalDay {
  if (!isLocalDay(day)) throw new RangeError(`addDays: '${asText(day)}' is not a LocalDay`);
  if (!Number.isInteger(n)) throw new RangeError(`addDays: ${asText(n)} is not a whole number of days`);
  return localDay(midnightAfter(day, n), 'UTC');
}
