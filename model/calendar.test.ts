import { describe, expect, it } from 'vitest';
import { addDays, daysBetween, isLocalDay, localDay, localMinutes, prepareCalendar } from './calendar';
import { countFormatters } from './testing/count-formatters';

const HOUR = 3_600_000;
const DAY = 86_400_000;

/** UTC midnight of a proleptic Gregorian date, years 0 to 99 kept as written. */
function utc(year: number, month: number, day: number, hours = 0, minutes = 0): number {
  const date = new Date(0);
  date.setUTCFullYear(year, month - 1, day);
  return date.getTime() + hours * HOUR + minutes * 60_000;
}

describe('localDay', () => {
  it.each([
    { instant: 0, zone: 'UTC', day: '1970-01-01' },
    { instant: 0, zone: 'America/New_York', day: '1969-12-31' },
    { instant: 0, zone: 'Asia/Tokyo', day: '1970-01-01' },
    { instant: utc(2025, 3, 29, 23, 30), zone: 'Europe/Prague', day: '2025-03-30' },
    { instant: utc(2025, 3, 29, 23, 30), zone: 'UTC', day: '2025-03-29' },
    // Kiribati skipped 1994-12-31 when it moved across the date line.
    { instant: utc(1994, 12, 31, 12), zone: 'Pacific/Kiritimati', day: '1995-01-01' },
    { instant: utc(9999, 12, 31, 23, 59), zone: 'UTC', day: '9999-12-31' },
    { instant: utc(1000, 1, 1), zone: 'UTC', day: '1000-01-01' },
  ])('gives $day for $instant in $zone', ({ instant, zone, day }) => {
    expect(localDay(instant, zone)).toBe(day);
  });

  it.each([
    // The conversion drops a fraction toward zero, like the platform's time clip.
    { instant: -0.5, day: '1970-01-01' },
    { instant: DAY - 0.5, day: '1970-01-01' },
    { instant: -1, day: '1969-12-31' },
  ])('drops the fraction of $instant toward zero', ({ instant, day }) => {
    expect(localDay(instant, 'UTC')).toBe(day);
  });

  it.each([
    { value: Number.NaN, text: 'NaN' },
    { value: Number.POSITIVE_INFINITY, text: 'Infinity' },
    { value: Number.NEGATIVE_INFINITY, text: '-Infinity' },
    { value: 'soon', text: 'NaN' },
    { value: undefined, text: 'NaN' },
    { value: null, text: 'NaN' },
  ])('refuses $value as not finite', ({ value, text }) => {
    const call = () => localDay(value as number, 'UTC');
    expect(call).toThrow(RangeError);
    expect(call).toThrow(`localDay: epochMs must be a finite number, got ${text}`);
  });

  it.each([
    { instant: utc(999, 12, 31), day: '999-12-31' },
    { instant: utc(10000, 1, 1), day: '10000-01-01' },
    { instant: utc(1, 1, 1), day: '1-01-01' },
    // 1 BC is the astronomical year 0; without care it would read as a year "1".
    { instant: utc(0, 6, 1), day: '0-06-01' },
    // 2001 BC must not pass for the year 2001.
    { instant: utc(-2000, 3, 4), day: '-2000-03-04' },
    { instant: -8.64e15, day: '-271821-04-20' },
  ])('refuses the day of $instant as unrepresentable', ({ instant, day }) => {
    const call = () => localDay(instant, 'UTC');
    expect(call).toThrow(RangeError);
    expect(call).toThrow(`localDay: ${instant} gives an unrepresentable day '${day}'`);
  });

  it('leaves instants beyond the time range and unknown zones to the platform', () => {
    expect(() => localDay(8.64e15 + 1, 'UTC')).toThrow(RangeError);
    expect(() => localDay(0, 'Mars/Olympus_Mons')).toThrow(RangeError);
  });

  it('counts days on the proleptic Gregorian calendar across 1582', () => {
    // A Julian reading would jump from 1582-10-04 to 1582-10-15 and put
    // 1500-01-01 ten days earlier.
    expect(localDay(utc(1582, 10, 4, 12), 'UTC')).toBe('1582-10-04');
    expect(localDay(utc(1582, 10, 5, 12), 'UTC')).toBe('1582-10-05');
    expect(localDay(utc(1500, 1, 1), 'UTC')).toBe('1500-01-01');
    expect(localDay(utc(1500, 2, 29), 'UTC')).toBe('1500-03-01');
    expect(addDays('1582-10-04', 1)).toBe('1582-10-05');
    expect(daysBetween('1582-10-04', '1582-10-15')).toBe(11);

    const start = '1580-01-01';
    const startMs = utc(1580, 1, 1, 12);
    for (let n = 0; n < 5 * 366; n += 1) {
      const day = localDay(startMs + n * DAY, 'Europe/Rome');
      expect(day).toBe(addDays(start, n));
      expect(daysBetween(start, day)).toBe(n);
    }
  });
});

describe('localMinutes', () => {
  it.each([
    { instant: 0, zone: 'UTC', minutes: 0 },
    { instant: DAY - 1, zone: 'UTC', minutes: 1439 },
    // Seconds are ignored.
    { instant: 12 * HOUR + 34 * 60_000 + 59_999, zone: 'UTC', minutes: 754 },
    { instant: utc(2025, 1, 15, 22, 59) + 59_999, zone: 'Europe/Prague', minutes: 1439 },
    { instant: utc(2025, 1, 15, 23), zone: 'Europe/Prague', minutes: 0 },
    { instant: 0, zone: 'Asia/Kathmandu', minutes: 5 * 60 + 30 },
    { instant: utc(2025, 1, 1), zone: 'Asia/Kathmandu', minutes: 5 * 60 + 45 },
    { instant: 0, zone: 'America/New_York', minutes: 19 * 60 },
  ])('gives $minutes at $instant in $zone', ({ instant, zone, minutes }) => {
    expect(localMinutes(instant, zone)).toBe(minutes);
  });

  it('skips the hour that daylight saving skips in Prague', () => {
    // 2025-03-30 01:00Z is 03:00 summer time.
    expect(localMinutes(utc(2025, 3, 30, 1), 'Europe/Prague')).toBe(180);
    const seen = new Set<number>();
    for (let t = utc(2025, 3, 29, 23); t < utc(2025, 3, 30, 22); t += 60_000) {
      seen.add(localMinutes(t, 'Europe/Prague'));
    }
    for (let minute = 120; minute < 180; minute += 1) expect(seen.has(minute)).toBe(false);
    expect(seen.size).toBe(1440 - 60);
  });

  it('reads the repeated hour twice on the fall-back day in Prague', () => {
    expect(localMinutes(utc(2025, 10, 26, 0, 30), 'Europe/Prague')).toBe(150);
    expect(localMinutes(utc(2025, 10, 26, 1, 30), 'Europe/Prague')).toBe(150);
  });

  it.each([
    { value: Number.NaN, text: 'NaN' },
    { value: Number.POSITIVE_INFINITY, text: 'Infinity' },
    { value: '12:00', text: 'NaN' },
  ])('refuses $value as not finite', ({ value, text }) => {
    const call = () => localMinutes(value as number, 'UTC');
    expect(call).toThrow(RangeError);
    expect(call).toThrow(`localMinutes: epochMs must be a finite number, got ${text}`);
  });

  it('refuses a zone the platform does not know', () => {
    expect(() => localMinutes(0, 'Nowhere/At_All')).toThrow(RangeError);
  });
});

describe('daysBetween', () => {
  it.each([
    { a: '2025-03-29', b: '2025-03-31', days: 2 },
    { a: '2025-03-31', b: '2025-03-29', days: -2 },
    { a: '2025-10-25', b: '2025-10-27', days: 2 },
    { a: '2024-02-28', b: '2024-02-30', days: 2 },
    { a: '2025-01-01', b: '2025-01-01', days: 0 },
    { a: '2024-12-31', b: '2025-13-01', days: 366 },
    { a: '2025-03-01', b: '2025-03-00', days: -1 },
    { a: '1999-12-31', b: '2000-03-01', days: 61 },
    { a: '1900-02-28', b: '1900-03-01', days: 1 },
    // Years 0 to 99 are years as written, not 1900 onwards.
    { a: '0099-12-31', b: '0100-01-01', days: 1 },
    { a: '0000-01-01', b: '0001-01-01', days: 366 },
    { a: '1000-01-01', b: '9999-12-31', days: 3_287_181 },
  ])('from $a to $b is $days', ({ a, b, days }) => {
    expect(daysBetween(a, b)).toBe(days);
  });

  it.each([
    { a: '2025-01-01', b: '2025-1-01', named: '2025-1-01' },
    { a: '2025-01-01 ', b: '2025-01-02', named: '2025-01-01 ' },
    { a: 'yesterday', b: 'tomorrow', named: 'tomorrow' },
    { a: '2025-01-01', b: 20250101, named: '20250101' },
    { a: null, b: '2025-01-01', named: 'null' },
  ])('names $named when refusing', ({ a, b, named }) => {
    const call = () => daysBetween(a as string, b as string);
    expect(call).toThrow(RangeError);
    expect(call).toThrow(`daysBetween: '${named}' is not a LocalDay`);
  });
});

describe('addDays', () => {
  it.each([
    { day: '2024-12-31', n: 1, result: '2025-01-01' },
    { day: '2024-03-01', n: -1, result: '2024-02-29' },
    { day: '2023-03-01', n: -1, result: '2023-02-28' },
    { day: '2025-03-29', n: 2, result: '2025-03-31' },
    { day: '2025-01-31', n: 0, result: '2025-01-31' },
    { day: '2025-02-30', n: 0, result: '2025-03-02' },
    { day: '2025-01-01', n: 365_243, result: '3025-01-02' },
    { day: '2025-01-01', n: -0, result: '2025-01-01' },
  ])('$day plus $n is $result', ({ day, n, result }) => {
    expect(addDays(day, n)).toBe(result);
  });

  it.each([
    { day: '2025-01-01', n: 1.5, message: 'addDays: 1.5 is not a whole number of days' },
    { day: '2025-01-01', n: Number.NaN, message: 'addDays: NaN is not a whole number of days' },
    { day: '2025-01-01', n: Number.POSITIVE_INFINITY, message: 'addDays: Infinity is not a whole number of days' },
    { day: '2025-01-01', n: '1', message: 'addDays: 1 is not a whole number of days' },
    { day: '2025-1-1', n: 1, message: "addDays: '2025-1-1' is not a LocalDay" },
    { day: '2025-1-1', n: 0.5, message: "addDays: '2025-1-1' is not a LocalDay" },
    // A shift past the time range has no instant at all.
    { day: '2025-01-01', n: 1e12, message: 'localDay: epochMs must be a finite number, got NaN' },
  ])('refuses $day and $n', ({ day, n, message }) => {
    const call = () => addDays(day, n as number);
    expect(call).toThrow(RangeError);
    expect(call).toThrow(message);
  });

  it('refuses a result outside the four-digit years', () => {
    expect(() => addDays('1000-01-01', -1)).toThrow("gives an unrepresentable day '999-12-31'");
  });
});

describe('isLocalDay', () => {
  it.each([
    { value: '2025-01-01', result: true },
    { value: '2025-13-45', result: true },
    { value: '0000-00-00', result: true },
    { value: '2025-1-01', result: false },
    { value: '2025-01-01 ', result: false },
    { value: '2025-01-01\n', result: false },
    { value: ' 2025-01-01', result: false },
    { value: '2025/01/01', result: false },
    { value: '２０２５-01-01', result: false },
    { value: '٢٠٢٥-٠١-٠١', result: false },
    { value: '12025-01-01', result: false },
    { value: '', result: false },
    { value: 20250101, result: false },
    { value: null, result: false },
    { value: undefined, result: false },
    { value: Object.create(null), result: false },
  ])('is $result for $value', ({ value, result }) => {
    expect(isLocalDay(value)).toBe(result);
  });
});

describe('day arithmetic across daylight-saving changes', () => {
  const zones = [
    'Europe/Prague',
    'America/New_York',
    'America/Los_Angeles',
    'Australia/Sydney',
    'America/Santiago',
    'Asia/Tehran',
    'Australia/Lord_Howe',
    'Pacific/Chatham',
  ];

  it.each(zones)('keeps addDays and daysBetween inverse over two years in %s', (zone) => {
    const noon = utc(2024, 1, 1, 12);
    for (let k = 0; k < 730; k += 7) {
      // Days read in the zone at hours that fall near its changes.
      const a = localDay(noon + k * DAY + (k % 24) * HOUR, zone);
      for (const n of [-400, -31, -1, 0, 1, 2, 29, 365, 366, 1000]) {
        const b = addDays(a, n);
        expect(isLocalDay(b)).toBe(true);
        expect(daysBetween(a, b)).toBe(n);
        expect(addDays(b, -n)).toBe(a);
      }
    }
  });

  it.each(zones)('counts one day per local noon in %s', (zone) => {
    // Noon moves by at most an hour or so across a change, never off its day.
    let noon = utc(2024, 1, 1, 12) - localMinutes(utc(2024, 1, 1, 12), zone) * 60_000 + 12 * HOUR;
    let previous = localDay(noon, zone);
    for (let k = 0; k < 2 * 366; k += 1) {
      noon += DAY;
      // Pull the instant back to 12:00 local after any change of offset.
      noon += (12 * 60 - localMinutes(noon, zone)) * 60_000;
      const day = localDay(noon, zone);
      expect(daysBetween(previous, day)).toBe(1);
      expect(addDays(previous, 1)).toBe(day);
      previous = day;
    }
  });
});

describe('formatter caches', () => {
  it('builds one day formatter and one clock formatter per zone', () => {
    // Zones that no other test here has asked for yet.
    const built = countFormatters(() => {
      for (let i = 0; i < 50; i += 1) {
        localDay(i * HOUR, 'Africa/Windhoek');
        localDay(i * HOUR, 'Asia/Kolkata');
        localMinutes(i * HOUR, 'Africa/Windhoek');
      }
    });
    expect(built).toBe(3);
    expect(countFormatters(() => localMinutes(0, 'Asia/Kolkata'))).toBe(1);
    expect(countFormatters(() => localMinutes(0, 'Asia/Kolkata'))).toBe(0);
  });

  it('makes a zone\'s formatters ahead of use, once, and leaves a refused zone for its first use to report', () => {
    expect(countFormatters(() => prepareCalendar('America/Nome'))).toBe(2);
    expect(countFormatters(() => localDay(0, 'America/Nome') + localMinutes(0, 'America/Nome'))).toBe(0);
    expect(countFormatters(() => prepareCalendar('America/Nome'))).toBe(0);
    expect(() => prepareCalendar('Not/A_Zone')).not.toThrow();
    expect(() => localDay(0, 'Not/A_Zone')).toThrow(RangeError);
  });

  it('caches nothing for a zone the platform refuses', () => {
    const built = countFormatters(() => {
      expect(() => localDay(0, 'Not/A_Zone')).toThrow(RangeError);
      expect(() => localDay(0, 'Not/A_Zone')).toThrow(RangeError);
    });
    expect(built).toBe(2);
  });
});
