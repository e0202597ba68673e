import { describe, expect, it } from 'vitest';
import type { Town } from './records';
import { addDays, localDay } from './calendar';
import {
  riseOrSet,
  solarNoon,
  solarParameters,
  sunDay,
  sunDayBase,
  sunriseHourAngleCosine,
} from './sun';
import type { SunDay, SunTown } from './sun';
import { wallClock } from './testing/wall-clock';

const prague: SunTown = { lat: 50.09, lon: 14.46, timeZone: 'Europe/Prague' };
const equator: SunTown = { lat: 0, lon: 0, timeZone: 'UTC' };
const tromso: SunTown = { lat: 69.64, lon: 18.99, timeZone: 'Europe/Oslo' };
const kiritimati: SunTown = { lat: 1.87, lon: -157.33, timeZone: 'Pacific/Kiritimati' };
const auckland: SunTown = { lat: -36.85, lon: 174.76, timeZone: 'Pacific/Auckland' };

/** The sun day with every instant read off the town's clocks. */
function asRead(sun: SunDay, town: SunTown): Record<string, string> {
  const read: Record<string, string> = {};
  for (const [name, value] of Object.entries(sun)) {
    read[name] = typeof value === 'number' ? wallClock(value, town.timeZone) : value;
  }
  return read;
}

describe('sunDay', () => {
  it.each([
    {
      town: prague,
      day: '2025-06-21',
      want: {
        kind: 'sun-sets',
        day: '2025-06-21',
        solarNoon: '2025-06-21 13:04:01',
        sunrise: '2025-06-21 04:52:23',
        sunset: '2025-06-21 21:15:38',
      },
    },
    {
      town: prague,
      day: '2025-12-21',
      want: {
        kind: 'sun-sets',
        day: '2025-12-21',
        solarNoon: '2025-12-21 12:00:20',
        sunrise: '2025-12-21 07:58:34',
        sunset: '2025-12-21 16:02:06',
      },
    },
    {
      town: equator,
      day: '2025-03-20',
      want: {
        kind: 'sun-sets',
        day: '2025-03-20',
        solarNoon: '2025-03-20 12:07:21',
        sunrise: '2025-03-20 06:04:06',
        sunset: '2025-03-20 18:10:37',
      },
    },
    {
      town: tromso,
      day: '2025-06-21',
      want: {
        kind: 'polar-day',
        day: '2025-06-21',
        solarNoon: '2025-06-21 12:45:54',
        lowestLight: '2025-06-22 00:46:00',
      },
    },
    {
      town: tromso,
      day: '2025-12-21',
      want: { kind: 'polar-night', day: '2025-12-21', solarNoon: '2025-12-21 11:42:12' },
    },
    {
      town: kiritimati,
      day: '2025-06-21',
      want: {
        kind: 'sun-sets',
        day: '2025-06-21',
        solarNoon: '2025-06-21 12:31:04',
        sunrise: '2025-06-21 06:24:08',
        sunset: '2025-06-21 18:38:00',
      },
    },
    {
      town: auckland,
      day: '2025-06-21',
      want: {
        kind: 'sun-sets',
        day: '2025-06-21',
        solarNoon: '2025-06-21 12:22:43',
        sunrise: '2025-06-21 07:33:44',
        sunset: '2025-06-21 17:11:42',
      },
    },
  ])('$town.timeZone on $day', ({ town, day, want }) => {
    const sun = sunDay(day, town);
    // Members in this order, and nothing else.
    expect(Object.keys(sun)).toEqual(Object.keys(want));
    expect(asRead(sun, town)).toEqual(want);
  });

  it('moves the base a day earlier where the first noon lands on the next local day', () => {
    const base = sunDayBase('2025-06-21', kiritimati);
    expect(localDay(solarNoon(base, kiritimati.lon), kiritimati.timeZone)).toBe('2025-06-22');
    const sun = sunDay('2025-06-21', kiritimati);
    expect(localDay(sun.solarNoon, kiritimati.timeZone)).toBe('2025-06-21');
  });

  it.each([
    { name: 'Kiritimati', town: kiritimati },
    { name: 'Auckland', town: auckland },
    { name: 'Apia', town: { lat: -13.83, lon: -171.76, timeZone: 'Pacific/Apia' } },
    { name: 'Adak', town: { lat: 51.88, lon: -176.66, timeZone: 'America/Adak' } },
    { name: 'Madrid', town: { lat: 40.42, lon: -3.7, timeZone: 'Europe/Madrid' } },
    { name: 'Prague', town: prague },
  ])('keeps solar noon on the asked day and orders rise, noon and set, all 2025 in $name', ({ town }) => {
    for (let i = 0; i < 365; i++) {
      const day = addDays('2025-01-01', i);
      const sun = sunDay(day, town);
      expect(sun.day).toBe(day);
      expect(localDay(sun.solarNoon, town.timeZone)).toBe(day);
      if (sun.kind === 'sun-sets') {
        expect(sun.sunrise).toBeLessThan(sun.solarNoon);
        expect(sun.solarNoon).toBeLessThan(sun.sunset);
      }
    }
  });

  it('turns from sunsets to polar day and back around midsummer in Tromsø', () => {
    const kinds = new Map<string, string>();
    for (let i = 0; i < 365; i++) {
      const day = addDays('2025-01-01', i);
      kinds.set(day, sunDay(day, tromso).kind);
    }
    expect(kinds.get('2025-01-01')).toBe('polar-night');
    expect(kinds.get('2025-03-20')).toBe('sun-sets');
    expect(kinds.get('2025-06-21')).toBe('polar-day');
    expect(kinds.get('2025-09-22')).toBe('sun-sets');
    expect(kinds.get('2025-12-21')).toBe('polar-night');
    // Each polar season is one unbroken run of days.
    const runs = [...kinds.values()].filter((kind, i, all) => i === 0 || kind !== all[i - 1]);
    expect(runs).toEqual(['polar-night', 'sun-sets', 'polar-day', 'sun-sets', 'polar-night']);
  });

  it('puts the lowest light of a polar day halfway to the next solar noon', () => {
    const today = sunDay('2025-06-21', tromso);
    const tomorrow = sunDay('2025-06-22', tromso);
    expect(today.kind).toBe('polar-day');
    if (today.kind !== 'polar-day') return;
    expect(today.lowestLight).toBeCloseTo((today.solarNoon + tomorrow.solarNoon) / 2, 3);
  });

  it.each([
    { day: '2025-02-30', town: prague, message: 'sunDay: 2025-02-30 does not exist' },
    { day: '2025-13-01', town: prague, message: 'sunDay: 2025-13-01 does not exist' },
    { day: '2025-00-10', town: prague, message: 'sunDay: 2025-00-10 does not exist' },
    { day: '2025-01-00', town: prague, message: 'sunDay: 2025-01-00 does not exist' },
    { day: '2023-02-29', town: prague, message: 'sunDay: 2023-02-29 does not exist' },
    { day: '1900-02-29', town: prague, message: 'sunDay: 1900-02-29 does not exist' },
    { day: '2025-2-01', town: prague, message: "sunDay: '2025-2-01' is not a LocalDay (YYYY-MM-DD)" },
    { day: '2025-02-01 ', town: prague, message: "sunDay: '2025-02-01 ' is not a LocalDay (YYYY-MM-DD)" },
    { day: 20250201, town: prague, message: "sunDay: '20250201' is not a LocalDay (YYYY-MM-DD)" },
    { day: '2025-06-21', town: { ...prague, lat: 90.5 }, message: 'sunDay: latitude 90.5 is outside -90..90' },
    { day: '2025-06-21', town: { ...prague, lat: -91 }, message: 'sunDay: latitude -91 is outside -90..90' },
    { day: '2025-06-21', town: { ...prague, lat: NaN }, message: 'sunDay: latitude NaN is outside -90..90' },
    { day: '2025-06-21', town: { lon: 0, timeZone: 'UTC' }, message: 'sunDay: latitude undefined is outside -90..90' },
    { day: '2025-06-21', town: { ...prague, lat: '50' }, message: 'sunDay: latitude 50 is outside -90..90' },
    { day: '2025-06-21', town: { ...prague, lon: 180.5 }, message: 'sunDay: longitude 180.5 is outside -180..180' },
    {
      day: '2025-06-21',
      town: { ...prague, lon: -Infinity },
      message: 'sunDay: longitude -Infinity is outside -180..180',
    },
  ])('refuses $day at $town.lat, $town.lon', ({ day, town, message }) => {
    const call = () => sunDay(day as string, town as SunTown);
    expect(call).toThrow(RangeError);
    expect(call).toThrow(message);
    try {
      call();
    } catch (error) {
      expect((error as Error).message).toBe(message);
    }
  });

  it('checks the day before the position, and the latitude before the longitude', () => {
    expect(() => sunDay('2025-02-30', { lat: 95, lon: 200, timeZone: 'UTC' })).toThrow('sunDay: 2025-02-30 does not exist');
    expect(() => sunDay('2025-02-03', { lat: 95, lon: 200, timeZone: 'UTC' })).toThrow('sunDay: latitude 95');
  });

  it('lets an unknown time zone fail in the platform', () => {
    expect(() => sunDay('2025-06-21', { ...prague, timeZone: 'Mars/Olympus' })).toThrow(RangeError);
  });

  it('takes a town record as the catalogue gives it', () => {
    const town: Town = { name: 'Prague', region: '', country: 'Czechia', ...prague };
    expect(wallClock(sunDay('2025-06-21', town).solarNoon, town.timeZone)).toBe('2025-06-21 13:04:01');
  });

  it('accepts the poles and the date line', () => {
    expect(sunDay('2025-06-21', { lat: 90, lon: 180, timeZone: 'UTC' }).kind).toBe('polar-day');
    expect(sunDay('2025-06-21', { lat: -90, lon: -180, timeZone: 'UTC' }).kind).toBe('polar-night');
  });
});

describe('sunDayBase', () => {
  it.each([
    { day: '2025-06-21', want: Date.UTC(2025, 5, 21) },
    { day: '2024-02-29', want: Date.UTC(2024, 1, 29) },
    { day: '2000-02-29', want: Date.UTC(2000, 1, 29) },
    { day: '1970-01-01', want: 0 },
    // Proleptic Gregorian across 1582: 4 October is followed by 5 October here.
    { day: '1582-10-05', want: Date.UTC(1582, 9, 5) },
    // Years below 100 are kept as written.
    { day: '0050-03-01', want: -60584198400000 },
  ])('gives the UTC midnight of $day', ({ day, want }) => {
    expect(sunDayBase(day, prague)).toBe(want);
  });
});

describe('solarParameters', () => {
  // Well-known values of the year's course: declination near ±23.44° at the
  // solstices and 0 at the equinox; the equation of time near its extremes.
  it.each([
    { at: '2025-06-21T02:42Z', declination: 23.44, equationOfTime: -1.6 },
    { at: '2025-12-21T15:03Z', declination: -23.44, equationOfTime: 1.9 },
    { at: '2025-03-20T09:01Z', declination: 0, equationOfTime: -7.5 },
    { at: '2025-02-11T12:00Z', declination: -13.85, equationOfTime: -14.2 },
    { at: '2025-11-03T12:00Z', declination: -15.2, equationOfTime: 16.4 },
  ])('at $at', ({ at, declination, equationOfTime }) => {
    const p = solarParameters(Date.parse(at));
    expect((p.declination * 180) / Math.PI).toBeCloseTo(declination, 1);
    expect(p.equationOfTime).toBeCloseTo(equationOfTime, 0);
  });
});

describe('sunriseHourAngleCosine', () => {
  const rad = (deg: number) => (deg * Math.PI) / 180;
  it.each([
    { lat: 0, dec: 0, between: true },
    { lat: 50, dec: 23.44, between: true },
    { lat: 70, dec: 23.44, above: false, below: true },
    { lat: 70, dec: -23.44, above: true, below: false },
    { lat: -70, dec: 23.44, above: true, below: false },
  ])('at latitude $lat, declination $dec', ({ lat, dec, between, above, below }) => {
    const k = sunriseHourAngleCosine(lat, rad(dec));
    if (between) {
      expect(Math.abs(k)).toBeLessThanOrEqual(1);
    } else {
      expect(k > 1).toBe(above);
      expect(k < -1).toBe(below);
    }
  });
});

describe('riseOrSet', () => {
  it('spreads sunrise and sunset about solar noon by the hour angle', () => {
    const base = sunDayBase('2025-03-20', equator);
    const noon = solarNoon(base, 0);
    const rise = riseOrSet(base, noon, 0, 0, -1);
    const set = riseOrSet(base, noon, 0, 0, 1);
    // About 12 h 6 min of daylight on the equator at equinox.
    expect((set - rise) / 60_000).toBeCloseTo(726.5, 0);
    expect(Math.abs((rise + set) / 2 - noon)).toBeLessThan(30_000);
  });
});
