import { describe, expect, test, vi } from 'vitest';
import { catalogueTables } from './catalogue-tables';
import { zoneAliases, zonesWithoutTowns } from '../tools/places/zones';
import { guessedZones, guessTown } from './zone-guess';
import { unknownZones } from './testing/zones';

// Whole-catalogue checks take a few seconds on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

describe('guessTown', () => {
  test.each([
    ['Asia/Tokyo', 'Tokyo', 'Japan', 35.69, 139.75],
    ['Europe/London', 'London', 'United Kingdom', 51.5, -0.12],
    ['America/Kentucky/Monticello', 'Miami', 'United States of America', 25.79, -80.23],
    ['Europe/Busingen', 'Stuttgart', 'Germany', 48.78, 9.2],
    ['Australia/Lord_Howe', 'Lord Howe', '', -31.55, 159.08],
    ['Pacific/Kanton', 'Kanton', '', -2.78, -171.72],
    ['America/Indiana/Marengo', 'Marengo', '', 38.38, -86.34],
    ['Asia/Calcutta', 'Mumbai', 'India', 19.02, 72.86],
    ['Pacific/Truk', 'Chuuk', '', 7.42, 151.78],
  ])('%s gives %s', (zone, name, country, lat, lon) => {
    expect(guessTown(zone)).toEqual({ name, region: '', country, lat, lon, timeZone: zone });
  });

  test('gives a record with the fields in their order', () => {
    expect(Object.keys(guessTown('Asia/Tokyo')!)).toEqual(['name', 'region', 'country', 'lat', 'lon', 'timeZone']);
  });

  test.each([
    ['Asia/Calcutta', 'Asia/Kolkata'],
    ['America/Buenos_Aires', 'America/Argentina/Buenos_Aires'],
    ['Europe/Kiev', 'Europe/Kyiv'],
    ['Pacific/Enderbury', 'Pacific/Kanton'],
    ['America/Coral_Harbour', 'America/Atikokan'],
  ])('the older name %s gives the town of %s under the name asked for', (older, current) => {
    const guess = guessTown(older);
    expect(guess).toEqual({ ...guessTown(current), timeZone: older });
  });

  test.each(['UTC', '', 'asia/tokyo', 'Asia/Tokyo ', 'constructor', '__proto__', 'toString', 'hasOwnProperty', 'Etc/GMT+1'])(
    '%j gives null',
    (zone) => {
      expect(guessTown(zone)).toBeNull();
    },
  );
});

describe('the zone guess table', () => {
  const zones = guessedZones();

  test('holds 437 zones: those of the catalogue, those without a town, and older names', () => {
    const { zones: catalogueZones } = catalogueTables();
    const expected = [...catalogueZones, ...zonesWithoutTowns, ...zoneAliases.map(([older]) => older)];
    expect(zones).toHaveLength(437);
    expect([...zones].sort()).toEqual([...expected].sort());
  });

  test('a zone without a town is named after its last part, with no country', () => {
    for (const zone of zonesWithoutTowns) {
      const guess = guessTown(zone)!;
      expect(guess.name).toBe(zone.slice(zone.lastIndexOf('/') + 1).replaceAll('_', ' '));
      expect(guess.country).toBe('');
    }
  });

  test('an older name holds the entry of its current name', () => {
    for (const [older, current] of zoneAliases) {
      expect(guessTown(older)).toEqual({ ...guessTown(current), timeZone: older });
    }
  });

  test('each zone of the catalogue is guessed as its most populous town, exactly as the catalogue has it', () => {
    const { countries, zones: catalogueZones, rows } = catalogueTables();
    for (const [index, zone] of catalogueZones.entries()) {
      const first = rows.find((r) => r.zone === index)!;
      expect(guessTown(zone)).toEqual({
        name: first.name,
        region: '',
        country: countries[first.country],
        lat: first.lat,
        lon: first.lon,
        timeZone: zone,
      });
    }
  });

  test('every zone name is known to the platform', () => {
    expect(unknownZones(zones)).toEqual([]);
  });
});
