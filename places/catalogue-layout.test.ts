import { describe, expect, test, vi } from 'vitest';
import { deriveCatalogue, loadSources } from '../tools/places/derive';
import { layCatalogue } from '../tools/places/layout';
import { catalogueTables } from './catalogue';
import { readCatalogue, tablesOf, type CatalogueRow, type CatalogueTables } from './catalogue-layout';

// Whole-catalogue checks take a few seconds on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const readBack = (tables: CatalogueTables) => {
  const layout = layCatalogue(tables);
  return tablesOf(readCatalogue(layout));
};

describe('the catalogue the page reads', () => {
  test('equals the table derived from the source data, town by town', () => {
    const { places, zoneTab } = loadSources();
    const source = deriveCatalogue(places, zoneTab);
    const read = catalogueTables();
    expect(read.countries).toEqual(source.countries);
    expect(read.zones).toEqual(source.zones);
    expect(read.rows).toHaveLength(source.rows.length);
    const differing = source.rows.flatMap((row, i) => (JSON.stringify(row) === JSON.stringify(read.rows[i]) ? [] : [[i, row, read.rows[i]]]));
    expect(differing).toEqual([]);
  });
});

describe('the layout', () => {
  const row = (name: string, fields: Partial<CatalogueRow> = {}): CatalogueRow => ({
    name,
    alternates: '',
    region: '',
    country: 0,
    lat: 0,
    lon: 0,
    zone: 0,
    population: 0,
    ...fields,
  });

  test('reads back a table that leans on every part of it', () => {
    const collator = new Intl.Collator('en');
    const tables: CatalogueTables = {
      countries: ['Ruritania', 'Elbonia'],
      zones: ['Europe/Vienna', 'Europe/Prague', 'Asia/Tokyo'],
      rows: [
        // The largest town, in the second place of its country, south of the first town stored.
        row('Strelsau', { alternates: 'Strelsaw|Strélsau', region: 'North', lat: -45.5, lon: 179.38, zone: 0, population: 900 }),
        // Its name without accents is an alternate name, which the text leaves empty.
        row('Zénda', { alternates: 'Zenda|Zendau', region: 'South', lat: 82.48, lon: -179.59, zone: 1, population: 40 }),
        row('Mud Town', { region: 'Swamp', country: 1, lat: -90, lon: 0.01, zone: 2, population: 40 }),
        // Equal populations: the collation puts a space, accents and case after
        // what the normalised names alone would order otherwise.
        row('San Juan', { region: 'North', lat: 10, lon: 10, population: 7 }),
        row('Sanaa', { region: 'North', lat: 9.99, lon: 10, population: 7 }),
        row('Al Khums', { region: 'South', lat: 1, lon: -1, population: 0 }),
        row('Al-Khums', { region: 'South', lat: 1, lon: -1.01, population: 0 }),
        row('al Khums', { region: 'South', lat: 1, lon: -1.02, population: 0 }),
        row('Ålesund', { region: 'North', lat: 3, lon: 3, population: 0 }),
        row('Alesund', { alternates: 'Ålesund', country: 1, lat: -3, lon: -3, zone: 2, population: 0 }),
        // Letters past Latin-1 are kept apart from the text and put back in order.
        row('Łódź', { alternates: 'Lodz|Thành phố Łódź|Łodzia', region: 'Łódzkie', country: 1, lat: 51.77, lon: 19.46, zone: 2, population: 7 }),
        row('Huế', { alternates: 'Hue|Thành phố Huế', region: 'Thừa Thiên–Huế', country: 1, lat: 16.47, lon: 107.58, zone: 2, population: 0 }),
      ].sort((a, b) => b.population - a.population || collator.compare(a.name, b.name)),
    };
    // Some of the order is written out rather than sorted.
    expect(layCatalogue(tables).orderFixes).not.toBe('[]');
    expect(layCatalogue(tables).townsWide).not.toBe('');
    expect(readBack(tables)).toEqual(tables);
  });

  test('refuses an alternate name with no letter or digit, which the search would take for the name', () => {
    const tables: CatalogueTables = {
      countries: ['Ruritania'],
      zones: ['Europe/Vienna'],
      rows: [row('Strelsau', { alternates: 'Strelsaw|--' })],
    };
    expect(() => layCatalogue(tables)).toThrow(/Strelsau/);
  });
});
