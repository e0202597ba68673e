import { describe, expect, test } from 'vitest';
import { localDay } from '../../../model/calendar';
import type { Town } from '../../../model/records';
import { atWallClock, wallClock } from '../../../model/testing/wall-clock';
import { sunMoment, sunsetSentence, timeText, type SunsetOf } from './sunset-line';

const town = (name: string, lat: number, lon: number, timeZone: string): Town => ({
  name,
  region: '',
  country: '',
  lat,
  lon,
  timeZone,
});
const london = town('London', 51.5, -0.12, 'Europe/London');
const tromso = town('Tromsø', 69.64, 18.99, 'Europe/Oslo');
const honolulu = town('Honolulu', 21.31, -157.86, 'Pacific/Honolulu');
const kiritimati = town('Kiritimati', 1.87, -157.33, 'Pacific/Kiritimati');

// Times are the town's wall clock; the sentence is written for en-GB.
describe('the sunset line', () => {
  test.each([
    ['noon on an ordinary day', london, '2025-06-21 12:00:00', 'next', 'tonight', '2025-06-21 21:21', 'Tonight the sun sets at 21:21 in London.'],
    ['an hour after sunset', london, '2025-06-21 22:30:00', 'next', 'risesTomorrow', '2025-06-22 04:43', 'Tomorrow the sun rises at 4:43 in London.'],
    ['an hour after sunset, asked for the sunset', london, '2025-06-21 22:30:00', 'sunset', 'tomorrow', '2025-06-22 21:21', 'Tomorrow the sun sets at 21:21 in London.'],
    ['03:00 before sunrise', london, '2025-06-21 03:00:00', 'next', 'rises', '2025-06-21 04:43', 'The sun rises at 4:43 in London.'],
    ['03:00, asked for the sunset', london, '2025-06-21 03:00:00', 'sunset', 'tonight', '2025-06-21 21:21', 'Tonight the sun sets at 21:21 in London.'],
    ['polar day in Tromsø', tromso, '2025-06-21 12:00:00', 'next', 'polarDay', '2025-06-22 00:46', 'In Tromsø the sun stays up tonight. The light is lowest at 0:46.'],
    ['polar night in Tromsø', tromso, '2025-12-21 09:00:00', 'next', 'polarNight', '2025-12-21 11:42', 'In Tromsø the sun stays below the horizon today. The twilight is brightest at 11:42.'],
    ['polar night in Tromsø, asked for the sunset', tromso, '2025-12-21 09:00:00', 'sunset', 'polarNight', '2025-12-21 11:42', 'In Tromsø the sun stays below the horizon today. The twilight is brightest at 11:42.'],
    ['a winter afternoon in London', london, '2025-12-21 15:00:00', 'next', 'tonight', '2025-12-21 15:53', 'Tonight the sun sets at 15:53 in London.'],
  ] as const)('%s', (_, place, wall, of: SunsetOf, sentence, at, text) => {
    const now = atWallClock(wall, place.timeZone);
    const moment = sunMoment(now, place, of);
    expect([moment.sentence, wallClock(moment.at, place.timeZone).slice(0, 16)]).toEqual([sentence, at]);
    expect(sunsetSentence(place, now, of, 'en-GB')).toBe(text);
  });

  test('exactly at sunrise it tells that sunrise, exactly at sunset that sunset', () => {
    const noon = atWallClock('2025-06-21 12:00:00', 'Europe/London');
    const sunset = sunMoment(noon, london).at;
    expect(sunMoment(sunset, london)).toEqual({ sentence: 'tonight', at: sunset });
    const sunrise = sunMoment(atWallClock('2025-06-21 03:00:00', 'Europe/London'), london).at;
    expect(sunMoment(sunrise, london)).toEqual({ sentence: 'rises', at: sunrise });
  });

  test.each([
    // 17:00 in Honolulu is already the next day in London and in UTC.
    [honolulu, '2025-06-21 17:00:00', 'Tonight the sun sets at 19:16 in Honolulu.'],
    // Noon in Kiritimati (UTC+14) is still the day before in London and in UTC.
    [kiritimati, '2025-06-21 12:00:00', 'Tonight the sun sets at 18:38 in Kiritimati.'],
  ])('today is the town’s day, not the device’s: %s', (place, wall, text) => {
    const now = atWallClock(wall, place.timeZone);
    for (const device of ['Europe/London', 'UTC']) expect(localDay(now, device)).not.toBe(wall.slice(0, 10));
    expect(sunsetSentence(place, now, 'next', 'en-GB')).toBe(text);
  });

  test('the time text is the locale’s own, in the town’s zone', () => {
    const at = atWallClock('2025-06-21 21:05:00', 'Europe/London');
    expect(timeText(at, 'Europe/London', 'en-US')).toBe('9:05 PM');
    expect(timeText(at, 'Europe/London', 'en-GB')).toBe('21:05');
    expect(timeText(at, 'Asia/Tokyo', 'en-GB')).toBe('5:05');
  });
});
