import { describe, expect, test, vi } from 'vitest';
import { deriveCatalogue, loadSources } from '../tools/places/derive';
import { digitColumn, layCatalogue } from '../tools/places/layout';
import { tablesOf } from './catalogue-rows';
import { catalogueTables } from './catalogue-tables';
import { catalogueOrder, populationCeiling, readCatalogue, readDigits, sharedNames, sharedPosition, standingTowns, type CatalogueRow, type CatalogueTables, type SharedNames } from './catalogue-layout';

// Whole-catalogue checks take a few seconds on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const readBack = (tables: CatalogueTables, shared: SharedNames) => tablesOf(readCatalogue(layCatalogue(tables, shared), shared));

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
      // Countries and zones numbered in order of first use, as the derivation does.
      countries: ['Ruritania', 'Elbonia'],
      zones: ['Europe/Vienna', 'Asia/Tokyo', 'Europe/Prague'],
      rows: [
        // The largest town, in the second place of its country, south of the first town stored.
        row('Strelsau', { alternates: 'Strelsaw|Strélsau', region: 'North', lat: -45.5, lon: 179.38, zone: 0, population: 900 }),
        // Its name without accents is an alternate name, which the text leaves empty.
        row('Zénda', { alternates: 'Zenda|Zendau', region: 'South', lat: 82.48, lon: -179.59, zone: 2, population: 40 }),
        row('Mud Town', { region: 'Swamp', country: 1, lat: -90, lon: 0.01, zone: 1, population: 40 }),
        // Equal populations: the collation puts a space, accents and case after
        // what the normalised names alone would order otherwise.
        // Alternates that hold the name hold a placeholder, filled on reading.
        row('San Juan', { alternates: 'Ciudad de San Juan|San Juan City|Ciudad de San Juan de San Juan', region: 'North', lat: 10, lon: 10, population: 7 }),
        row('Sanaa', { region: 'North', lat: 9.99, lon: 10, population: 7 }),
        row('Al Khums', { region: 'South', lat: 1, lon: -1, population: 0 }),
        row('Al-Khums', { region: 'South', lat: 1, lon: -1.01, population: 0 }),
        row('al Khums', { region: 'South', lat: 1, lon: -1.02, population: 0 }),
        row('Ålesund', { region: 'North', lat: 3, lon: 3, population: 0 }),
        row('Alesund', { alternates: 'Ålesund', country: 1, lat: -3, lon: -3, zone: 1, population: 0 }),
        // Letters past Latin-1 are kept apart from the text and put back in order.
        row('Łódź', { alternates: 'Lodz|Thành phố Łódź|Łodzia', region: 'Łódzkie', country: 1, lat: 51.77, lon: 19.46, zone: 1, population: 7 }),
        row('Huế', { alternates: 'Hue|Thành phố Huế', region: 'Thừa Thiên–Huế', country: 1, lat: 16.47, lon: 107.58, zone: 1, population: 0 }),
      ].sort((a, b) => b.population - a.population || collator.compare(a.name, b.name)),
    };
    // The zone guess table lists the zones in an order of its own, older
    // names and zones without a town among them, and not every country.
    const shared = sharedNames(
      [
        'Asia/Tokyo|Mud Town|Elbonia|-90|0.01',
        'Europe/Kyiv|Kyiv|Ukraine|50.45|30.52',
        'Europe/Lisbon|Lisbon||38.72|-9.13',
        'Europe/Prague|Zénda|Ruritania|82.48|-179.59',
        'Europe/Vienna|Strelsau|Ruritania|-45.5|179.38',
        'Europe/Kiev=Europe/Kyiv',
      ].join('\n'),
    );
    expect(shared.zones).toEqual(['Asia/Tokyo', 'Europe/Kyiv', 'Europe/Prague', 'Europe/Vienna']);
    expect(shared.countries).toEqual(['Elbonia', 'Ukraine', 'Ruritania']);
    expect(shared.towns[3].name).toBe('Strelsau');
    expect(sharedPosition(shared.towns[3])).toEqual([-4550, 17938]);
    const layout = layCatalogue({ ...tables, countries: [...tables.countries, 'Nowhere'], rows: [...tables.rows, row('Nil', { country: 2, zone: 1 })] }, shared);
    expect(layout.countryNames).toBe('Nowhere');
    // Some of the order is written out rather than sorted.
    expect(layCatalogue(tables, shared).orderFixes).not.toBe('[]');
    expect(layCatalogue(tables, shared).wide).not.toBe('');
    expect(layCatalogue(tables, shared).towns).toContain('Ciudad de $|$ City|Ciudad de $ de San Juan');
    expect(readBack(tables, shared)).toEqual(tables);
  });

  test('refuses an alternate name with no letter or digit, which the search would take for the name', () => {
    const tables: CatalogueTables = {
      countries: ['Ruritania'],
      zones: ['Europe/Vienna'],
      rows: [row('Strelsau', { alternates: 'Strelsaw|--' })],
    };
    const shared = { zones: ['Europe/Vienna'], towns: [{ name: 'Strelsau', position: '0|0' }], countries: [] };
    expect(() => layCatalogue(tables, shared)).toThrow(/Strelsau/);
  });

  test('refuses a town text holding the placeholder', () => {
    const tables: CatalogueTables = { countries: ['Ruritania'], zones: ['Europe/Vienna'], rows: [row('Strelsau', { alternates: 'Strel$au' })] };
    expect(() => layCatalogue(tables, { zones: tables.zones, towns: [{ name: 'Strelsau', position: '0|0' }], countries: [] })).toThrow(/\$/);
  });

  test('refuses tables whose countries or zones are not numbered in order of first use', () => {
    const tables: CatalogueTables = {
      countries: ['Ruritania'],
      zones: ['Europe/Vienna', 'Europe/Prague'],
      rows: [row('Strelsau', { zone: 1, population: 2 }), row('Zenda', { zone: 0 })],
    };
    expect(() => layCatalogue(tables, { zones: tables.zones, towns: [], countries: [] })).toThrow(/first use/);
  });

  test('refuses a zone the zone guess table lacks', () => {
    const tables: CatalogueTables = { countries: ['Ruritania'], zones: ['Europe/Vienna'], rows: [row('Strelsau')] };
    expect(() => layCatalogue(tables, { zones: ['Asia/Tokyo'], towns: [], countries: [] })).toThrow(/Europe\/Vienna/);
  });

  test('refuses a population above what the catalogue order takes, and takes one at it', () => {
    const shared = { zones: ['Europe/Vienna'], towns: [{ name: 'Strelsau', position: '0|0' }], countries: [] };
    const tables = (people: number): CatalogueTables => ({
      countries: ['Ruritania'],
      zones: ['Europe/Vienna'],
      rows: [row('Strelsau', { population: people }), row('Zenda')],
    });
    const ceiling = populationCeiling(2);
    expect(() => layCatalogue(tables(ceiling + 1), shared)).toThrow(/Strelsau's population/);
    expect(readBack(tables(ceiling), shared).rows.map((r) => r.population)).toEqual([ceiling, 0]);
  });

  test("refuses a zone guess table whose town for a zone is not the zone's most populous", () => {
    const tables: CatalogueTables = { countries: ['Ruritania'], zones: ['Europe/Vienna'], rows: [row('Strelsau', { population: 9 })] };
    const shared = { zones: ['Europe/Vienna'], towns: [{ name: 'Zenda', position: '0|0' }], countries: [] };
    expect(() => layCatalogue(tables, shared)).toThrow(/Europe\/Vienna is not Strelsau/);
  });

  test("a zone's most populous town stands for it, unless another has as many people or its name is past Latin-1", () => {
    const town = (name: string) => ({ name, position: '0|0' });
    const shared = { zones: ['A', 'B', 'C', 'D'], towns: [town('Zénda'), town('Tarlenheim'), town('Łódź'), town('None')], countries: [] };
    // Stored towns: zone A's 9 people stand out; B's two 5s tie; C's name is past Latin-1; D has no town.
    const population = Int32Array.from([1, 9, 5, 5, 4, 7]);
    const zone = Uint16Array.from([0, 0, 1, 1, 0, 2]);
    expect(standingTowns(population, zone, shared)).toEqual([1]);
  });
});

describe('digit columns', () => {
  test.each([
    ['small numbers, one digit each', [0, 1, 56, 57, 58, 90], 6],
    ['a number of two digits makes every number two', [0, 90, 91, 8280], 8],
    ['three digits', [0, 8281, 36_000, 753_570], 12],
    ['no numbers', [], 0],
  ])('%s read back as written', (_, values, length) => {
    const column = digitColumn(values);
    expect(column).toHaveLength(length);
    // Nothing a string literal would have to escape.
    expect(column).toMatch(/^[#-[\]-~]*$/);
    expect(Array.from(readDigits(column, values.length))).toEqual(values);
  });

  test('a column that does not hold the count asked for is refused', () => {
    expect(() => readDigits(digitColumn([1, 2, 3]), 2)).toThrow(/does not hold 2 numbers/);
  });

  test('refuses a number below zero or not whole', () => {
    expect(() => digitColumn([1, -1])).toThrow(/-1/);
    expect(() => digitColumn([0.5])).toThrow(/0.5/);
  });
});

describe('the catalogue order', () => {
  // Keys that differ by one code unit or by where they end, among ASCII,
  // Latin-1 and characters past it.
  const pieces = ['', ' ', '!', '0', '9', ':', 'a', 'z', '{', '|', '}', '\x7f', '\x80', 'ø', 'ł', 'aa', 'a|', 'a ', 'zz'];
  const keys = pieces.flatMap((a) => pieces.map((b) => a + b + 'x'));
  const plainOrder = (keys: readonly string[], population: Int32Array) =>
    keys
      .map((key, s) => ({ key, s, people: population[s] }))
      .sort((x, y) => y.people - x.people || (x.key < y.key ? -1 : x.key > y.key ? 1 : x.s - y.s))
      .map((town) => town.s);

  test.each([
    ['one population', () => 0],
    ['a few populations', (s: number) => s % 3],
    ['the largest city', (s: number) => (s === 5 ? 37_000 : s % 2)],
    ['the largest population it takes', (s: number) => (s === 3 ? populationCeiling(keys.length * 2) : s % 2)],
  ])('is falling population, then the key, then the stored position: %s', (_, people) => {
    // Every key twice, so that equal keys fall back on the stored position.
    const doubled = [...keys, ...keys];
    const population = Int32Array.from(doubled, (_key, s) => people(s % keys.length));
    expect(Array.from(catalogueOrder(population, doubled, []))).toEqual(plainOrder(doubled, population));
  });

  test('puts the listed stretches in place after sorting', () => {
    const population = new Int32Array(keys.length);
    const sorted = plainOrder(keys, population);
    // Two stretches: rows 2-3 swapped, then rows 7-9 turned round.
    const order = Array.from(catalogueOrder(population, keys, [[2, 1, 0], [5, 2, 1, 0]]));
    expect(order.slice(0, 10)).toEqual([0, 1, 3, 2, 4, 5, 6, 9, 8, 7].map((r) => sorted[r]));
    expect(order.slice(10)).toEqual(sorted.slice(10));
  });
});
