// Sunrise, sunset and solar noon for a town, from the NOAA solar calculator's
// equations (after Meeus). Everything is computed in UTC instants; the town's
// time zone is used only to make solar noon fall on the asked local day.

import { isLocalDay, localDay } from './calendar';
import type { Instant, LocalDay } from './calendar';
import { asText, dateParts, MS_PER_DAY, MS_PER_MINUTE, utcMidnight } from './time';

/** The parts of a town the sun needs; a town record of the keeping layer fits. */
export interface SunTown {
  readonly lat: number;
  readonly lon: number;
  readonly timeZone: string;
}

export interface SunSets {
  readonly kind: 'sun-sets';
  readonly day: LocalDay;
  readonly solarNoon: Instant;
  readonly sunrise: Instant;
  readonly sunset: Instant;
}

export interface PolarDay {
  readonly kind: 'polar-day';
  readonly day: LocalDay;
  readonly solarNoon: Instant;
  /** Halfway between this solar noon and the next day's. */
  readonly lowestLight: Instant;
}

export interface PolarNight {
  readonly kind: 'polar-night';
  readonly day: LocalDay;
  /** When the sun comes closest to the horizon. */
  readonly solarNoon: Instant;
}

export type SunDay = SunSets | PolarDay | PolarNight;

export interface SolarParameters {
  /** Radians. */
  readonly declination: number;
  /** Minutes of time. */
  readonly equationOfTime: number;
}

/** The sun's upper edge on the horizon, refraction included. */
const ZENITH_DEG = 90.833;
const RAD = Math.PI / 180;
const COS_ZENITH = Math.cos(ZENITH_DEG * RAD);

function sinDeg(deg: number): number {
  return Math.sin(deg * RAD);
}

export function solarParameters(x: Instant): SolarParameters {
  const T = (x / MS_PER_DAY + 2440587.5 - 2451545) / 36525;
  const l0Raw = 280.46646 + T * (36000.76983 + T * 0.0003032);
  const L0 = ((l0Raw % 360) + 360) % 360;
  const M = 357.52911 + T * (35999.05029 - 0.0001537 * T);
  const e = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
  const C =
    sinDeg(M) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
    sinDeg(2 * M) * (0.019993 - 0.000101 * T) +
    sinDeg(3 * M) * 0.000289;
  const omega = 125.04 - 1934.136 * T;
  const lambda = L0 + C - 0.00569 - 0.00478 * sinDeg(omega);
  const epsilonDeg =
    23 + (26 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60) / 60 + 0.00256 * Math.cos(omega * RAD);
  const epsilon = epsilonDeg * RAD;
  const y = Math.tan(epsilon / 2) ** 2;
  const E =
    y * sinDeg(2 * L0) -
    2 * e * sinDeg(M) +
    4 * e * y * sinDeg(M) * Math.cos(2 * L0 * RAD) -
    0.5 * y * y * sinDeg(4 * L0) -
    1.25 * e * e * sinDeg(2 * M);
  return {
    declination: Math.asin(Math.sin(epsilon) * sinDeg(lambda)),
    equationOfTime: (4 * E) / RAD,
  };
}

/**
 * Cosine of the hour angle at which the sun's upper edge meets the horizon.
 * Above 1 the sun never rises that day; below -1 it never sets.
 */
export function sunriseHourAngleCosine(latitude: number, declination: number): number {
  const phi = latitude * RAD;
  return COS_ZENITH / (Math.cos(phi) * Math.cos(declination)) - Math.tan(phi) * Math.tan(declination);
}

/** Solar noon near the UTC midnight `base`, refined twice by the equation of time. */
export function solarNoon(base: Instant, longitude: number): Instant {
  let n = base + (720 - 4 * longitude) * MS_PER_MINUTE;
  for (let i = 0; i < 2; i++) {
    n = base + (720 - 4 * longitude - solarParameters(n).equationOfTime) * MS_PER_MINUTE;
  }
  return n;
}

/** Sunrise (sign -1) or sunset (sign +1), refined four times from solar noon. */
export function riseOrSet(
  base: Instant,
  noon: Instant,
  latitude: number,
  longitude: number,
  sign: -1 | 1,
): Instant {
  let c = noon;
  for (let i = 0; i < 4; i++) {
    const p = solarParameters(c);
    const cosH = Math.min(1, Math.max(-1, sunriseHourAngleCosine(latitude, p.declination)));
    const hourAngle = Math.acos(cosH) / RAD;
    c = base + (720 - 4 * longitude - p.equationOfTime + sign * 4 * hourAngle) * MS_PER_MINUTE;
  }
  return c;
}

function isLatitude(value: unknown): boolean {
  return typeof value === 'number' && Math.abs(value) <= 90;
}

function isLongitude(value: unknown): boolean {
  return typeof value === 'number' && Math.abs(value) <= 180;
}

/** Checks the day and the town's position and gives the UTC midnight that starts the day. */
export function sunDayBase(day: LocalDay, town: SunTown): Instant {
  if (!isLocalDay(day)) {
    throw new RangeError(`sunDay: '${asText(day)}' is not a LocalDay (YYYY-MM-DD)`);
  }
  const { year, month, date } = dateParts(day);
  const midnight = utcMidnight(year, month, date);
  // A date that rolled over into another month does not exist.
  const made = new Date(midnight);
  if (made.getUTCMonth() !== month - 1 || made.getUTCDate() !== date) {
    throw new RangeError(`sunDay: ${day} does not exist`);
  }
  if (!isLatitude(town.lat)) {
    throw new RangeError(`sunDay: latitude ${asText(town.lat)} is outside -90..90`);
  }
  if (!isLongitude(town.lon)) {
    throw new RangeError(`sunDay: longitude ${asText(town.lon)} is outside -180..180`);
  }
  return midnight;
}

export function sunDay(day: LocalDay, town: SunTown): SunDay {
  let base = sunDayBase(day, town);
  let noon = solarNoon(base, town.lon);
  // Far from the zone's own meridian the first noon can land on the local day
  // before or after; shift the base toward the asked day, at most twice.
  for (let moves = 0; moves < 2; moves++) {
    const seen = localDay(noon, town.timeZone);
    if (seen === day) break;
    base += seen < day ? MS_PER_DAY : -MS_PER_DAY;
    noon = solarNoon(base, town.lon);
  }
  const k = sunriseHourAngleCosine(town.lat, solarParameters(noon).declination);
  if (k > 1) {
    return { kind: 'polar-night', day, solarNoon: noon };
  }
  if (k < -1) {
    const nextNoon = solarNoon(base + MS_PER_DAY, town.lon);
    return { kind: 'polar-day', day, solarNoon: noon, lowestLight: (noon + nextNoon) / 2 };
  }
  return {
    kind: 'sun-sets',
    day,
    solarNoon: noon,
    sunrise: riseOrSet(base, noon, town.lat, town.lon, -1),
    sunset: riseOrSet(base, noon, town.lat, town.lon, 1),
  };
}
