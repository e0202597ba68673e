import { describe, expect, test, vi } from 'vitest';
import type { Town } from '../model/records';
import { asSunsetPlace } from '../keeping/checks';
import * as data from './catalogue-data';
import { allTowns, buildSearchIndex, normalize, normalizePieces, searchTowns } from './catalogue';
import { withName } from './catalogue-layout';
import { withoutMarks } from './catalogue-rows';
import { catalogueTables } from './catalogue-tables';
import { normalizeLines, uncoded, withoutMarkCodes } from './normalize';
import { unknownZones } from './testing/zones';

// Whole-catalogue checks take a few seconds on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const { countries, zones, rows } = catalogueTables();

const described = (towns: readonly Town[]) =>
  towns.map((t) => [t.name, t.region, t.country].join(' / '));

describe('normalize', () => {
  test.each([
    ['São Paulo', 'sao paulo'],
    ['Sao Paulo', 'sao paulo'],
    ['Zürich', 'zurich'],
    ['ZURICH', 'zurich'],
    ['Londonderry/Derry', 'londonderry derry'],
    ['  --St. Petersburg!! ', 'st petersburg'],
    ['.,;:!?/-', ''],
    ['', ''],
    ['İstanbul', 'istanbul'],
    ['IZMIR', 'izmir'],
    ['Ærøskøbing', 'ærøskøbing'],
    ['Łódź', 'łodz'],
    ['Baden-Württemberg 2', 'baden wurttemberg 2'],
    ['Ma\u2019an', 'ma an'],
    ['Granada\u200e', 'granada'],
    ['Tab\there\u00a0and\u2003there', 'tab here and there'],
  ])('%j gives %j', (text, expected) => {
    expect(normalize(text)).toBe(expected);
    // The index's column-at-a-time form gives the same.
    expect(normalizePieces(text)).toBe(expected);
  });

  test('the index normalises each piece as normalize does, a column at a time', () => {
    for (const [column, written] of [
      [withoutMarkCodes(data.towns), uncoded(data.towns, data.marks, data.wide)],
      [data.placeRegions, data.placeRegions],
      [countries.join('\n'), countries.join('\n')],
    ]) {
      // The placeholders of the towns text filled, in the text as written and in the normalised one.
      const pieces = written.split('\n').map((line) => withName(line).split('|').map(normalize).join('|'));
      expect(normalizePieces(column, data.wide).split('\n')).toEqual(pieces);
      expect(normalizeLines(column, data.wide)).toEqual(pieces);
    }
    // Wide codes take the characters they stand for, capitals and marks included.
    expect(normalizePieces('\x81od\x82|\x83\x84i', '\u0141\u017a\u0130\u1ed1')).toBe('łodz|ioi');
    expect(normalizePieces(' A-b |\u00c9\u0301 .\n\n| x –\u00a0y|İ|e\u0301x|Σ.\u2013')).toBe('a b|e\n\n|x y|i|ex|σ');
  });

  // Greek and Cyrillic letters, 57 kinds once lower-cased.
  const manyLetters = Array.from({ length: 40 }, (_, k) => String.fromCharCode(0x3b1 + (k % 25), 0x410 + k));
  test.each([
    ['one line', 'Łódź', ['łodz']],
    ['lines with and without', 'Łódź\nLodz|\nΣ x|$\n\nBiała|$ Łąka\nend', ['łodz', 'lodz|', 'σ x|σ x', '', 'biała|biała łaka', 'end']],
    ['no such characters', 'A\nB', ['a', 'b']],
    ['more kinds of them than stand-ins', manyLetters.join('\n'), manyLetters.map(normalize)],
  ])('lines past Latin-1 come out whole: %s', (_, text, lines) => {
    expect(normalizeLines(text)).toEqual(lines);
    expect(normalizePieces(text)).toBe(lines.join('\n'));
    expect(lines).toEqual(text.split('\n').map((line) => withName(line).split('|').map(normalize).join('|')));
  });
});

describe('searchTowns', () => {
  test('"London" gives the three Londons by population, then Londonderry/Derry, then East and New London', () => {
    const expected = [
      'London / Westminster / United Kingdom',
      'London / Ontario / Canada',
      'London / Kentucky / United States of America',
      'Londonderry/Derry / Derry / United Kingdom',
      'East London / Eastern Cape / South Africa',
      'New London / Connecticut / United States of America',
    ];
    expect(described(searchTowns('London'))).toEqual(expected);
    expect(described(searchTowns('london'))).toEqual(expected);
    expect(described(searchTowns('  LONDON  '))).toEqual(expected);
  });

  test.each([
    ['London, Ontario', ['London / Ontario / Canada']],
    ['London, Ont', ['London / Ontario / Canada']],
    ['London,ontario', ['London / Ontario / Canada']],
    [
      'London, united',
      [
        'London / Westminster / United Kingdom',
        'London / Kentucky / United States of America',
        'Londonderry/Derry / Derry / United Kingdom',
        'New London / Connecticut / United States of America',
      ],
    ],
    ['London, uk', []],
    // The whole filter anywhere in the place text, or its first word at the start of a word.
    ['London, ted kingdom', ['London / Westminster / United Kingdom', 'Londonderry/Derry / Derry / United Kingdom']],
    ['London, kentucky usa', ['London / Kentucky / United States of America']],
    ['Paris, fr', ['Paris / Île-de-France / France']],
    ['Paris, Ile', ['Paris / Île-de-France / France']],
    // Anything after a second comma is ignored, and an empty filter filters nothing.
    ['London, Ontario, Canada, eh', ['London / Ontario / Canada']],
    ['Zurich, , Germany', ['Zürich /  / Switzerland']],
  ])('%j with its place filter', (text, expected) => {
    expect(described(searchTowns(text))).toEqual(expected);
  });

  test('"Georgetown" gives both towns of the name, then George Town, then Janjanbureh by its old name', () => {
    expect(described(searchTowns('Georgetown'))).toEqual([
      'Georgetown / East Berbice-Corentyne / Guyana',
      'Georgetown / Queensland / Australia',
      'George Town / Pulau Pinang / Malaysia',
      'Janjanbureh / Maccarthy Island / The Gambia',
    ]);
  });

  test.each([
    ['Bombay', 'Mumbai / Maharashtra / India'],
    ['Koln', 'Cologne / Nordrhein-Westfalen / Germany'],
    ['Köln', 'Cologne / Nordrhein-Westfalen / Germany'],
    ['Tokio', 'Tokyo /  / Japan'],
    ['Sao Paulo', 'São Paulo /  / Brazil'],
    ['Zurich', 'Zürich /  / Switzerland'],
  ])('%j gives %s first', (text, first) => {
    expect(described(searchTowns(text))[0]).toBe(first);
  });

  test('"Sao Paulo" and "Zurich" find the accented names at rank 0, ahead of every other match', () => {
    // Rank 0 comes first whatever the population: São Paulo and Zürich lead
    // their lists although they are matched through the accents alone.
    expect(searchTowns('Sao Paulo', 1)[0].name).toBe('São Paulo');
    expect(searchTowns('Zurich', 1)[0].name).toBe('Zürich');
  });

  test('"São" gives eight towns, all beginning so, by population, São Paulo first', () => {
    const found = searchTowns('São');
    expect(found).toHaveLength(8);
    expect(found[0].name).toBe('São Paulo');
    expect(found.every((t) => normalize(t.name).startsWith('sao'))).toBe(true);
    const order = found.map((t) => allTowns().indexOf(t));
    expect(order).toEqual([...order].sort((a, b) => a - b));
  });

  test.each(['', '   ', '.,;!', '?!-', ',London', ', London, Ontario', ' , London'])(
    '%j gives nothing',
    (text) => {
      expect(searchTowns(text)).toEqual([]);
    },
  );

  test('ranks an equal name, then a name that begins so, then a later word, then alternate names', () => {
    // York (0, 0), Yorkton (1), New York (2), then Leeds through an alternate name (4).
    expect(searchTowns('york').map((t) => t.name)).toEqual(['York', 'York', 'Yorkton', 'New York', 'Leeds']);
    // Bombo begins so (1); Mumbai only through its alternate name "Bombay" (4).
    expect(searchTowns('bomb').map((t) => t.name)).toEqual(['Bombo', 'Mumbai']);
    // The name's own words count before its alternate names: "Derry" is a
    // later word of "Londonderry/Derry" (2) as well as an alternate name (3).
    expect(searchTowns('Derry').map((t) => t.name)).toEqual(['Londonderry/Derry']);
  });

  test('a word inside a name counts only from its beginning', () => {
    expect(searchTowns('ondon')).toEqual([]);
  });

  test.each([
    [1, 1],
    [3, 3],
    [100, 6],
    [0, 0],
    [-1, 0],
  ])('the limit %d gives %d towns for "London"', (limit, count) => {
    expect(searchTowns('London', limit)).toHaveLength(count);
  });

  test('gives town records of the catalogue', () => {
    const [london] = searchTowns('London');
    expect(london).toEqual({
      name: 'London',
      region: 'Westminster',
      country: 'United Kingdom',
      lat: 51.5,
      lon: -0.12,
      timeZone: 'Europe/London',
    });
    expect(Object.keys(london)).toEqual(['name', 'region', 'country', 'lat', 'lon', 'timeZone']);
  });

  test('builds its index once and keeps it', () => {
    searchTowns('a');
    expect(buildSearchIndex()).toBe(buildSearchIndex());
    expect(buildSearchIndex().lines).toHaveLength(7342);
  });

  test("indexes each town's name and alternate names, normalised, an alternate that is the plain name left empty", () => {
    const { order, lines } = buildSearchIndex();
    const differing = rows.flatMap((r, i) => {
      const plain = withoutMarks(r.name);
      const pieces = [r.name, ...(r.alternates === '' ? [] : r.alternates.split('|').map((a) => (a === plain ? '' : a)))];
      const expected = pieces.map(normalize).join('|');
      return lines[order[i]] === expected ? [] : [[r.name, lines[order[i]], expected]];
    });
    expect(differing).toEqual([]);
  });
});

describe('the catalogue', () => {
  const at = (n: number) => {
    const r = rows[n - 1];
    return [r.name, r.alternates, r.region, countries[r.country], r.lat, r.lon, zones[r.zone], r.population];
  };

  test.each([
    [1, ['Tokyo', 'Tokio|Tóquio|Tokió|Tokyo prefektur', '', 'Japan', 35.69, 139.75, 'Asia/Tokyo', 35676]],
    [4, ['Mumbai', 'Bombay|Bombaim|Mumbaj', 'Maharashtra', 'India', 19.02, 72.86, 'Asia/Kolkata', 18978]],
    [
      26,
      ['London', 'Londres|Londra|Londen|Londyn|Luân Đôn', 'Westminster', 'United Kingdom', 51.5, -0.12, 'Europe/London', 8567],
    ],
    [1336, ['London', '', 'Ontario', 'Canada', 42.97, -81.25, 'America/Toronto', 347]],
    [7032, ['Abau', '', 'Central', 'Papua New Guinea', -10.04, 148.57, 'Pacific/Port_Moresby', 0]],
    [
      7342,
      [
        'Zvëzdnyj',
        'Zvezdnyj|Zvezdnyy|Zvjozdny|Zvezdnyi',
        'Chukchi Autonomous Okrug',
        'Russia',
        70.96,
        -179.59,
        'Asia/Kamchatka',
        0,
      ],
    ],
  ])('row %d', (n, expected) => {
    expect(at(n)).toEqual(expected);
  });

  test('Tokyo has four alternate names and London five; row 7032 is the first without a population', () => {
    expect(rows[0].alternates.split('|')).toHaveLength(4);
    expect(rows[25].alternates.split('|')).toHaveLength(5);
    expect(rows.findIndex((r) => r.population === 0)).toBe(7031);
  });

  test('has 7342 rows, 228 countries and 360 zones, each country and zone used', () => {
    expect(rows).toHaveLength(7342);
    expect(countries).toHaveLength(228);
    expect(zones).toHaveLength(360);
    expect(new Set(rows.map((r) => r.country)).size).toBe(228);
    expect(new Set(rows.map((r) => r.zone)).size).toBe(360);
    expect(rows.every((r) => Number.isInteger(r.country) && r.country >= 0 && r.country < 228)).toBe(true);
    expect(rows.every((r) => Number.isInteger(r.zone) && r.zone >= 0 && r.zone < 360)).toBe(true);
  });

  test('country names are all there, none empty and none twice', () => {
    expect(countries.every((c) => c !== '')).toBe(true);
    expect(new Set(countries).size).toBe(countries.length);
    for (const name of ['United States of America', 'United Kingdom', 'eSwatini', 'Congo (Kinshasa)', 'Hong Kong S.A.R.']) {
      expect(countries).toContain(name);
    }
    expect(new Set(zones).size).toBe(zones.length);
  });

  test('every zone name is known to the platform', () => {
    expect(unknownZones(zones)).toEqual([]);
  });

  test('is ordered by population, then by the root collation order of names', () => {
    const collator = new Intl.Collator('en');
    const outOfOrder = rows.filter((r, i) => {
      if (i === 0) return false;
      const before = rows[i - 1];
      return before.population < r.population || (before.population === r.population && collator.compare(before.name, r.name) > 0);
    });
    expect(outOfOrder).toEqual([]);
  });

  test('columns hold what they should', () => {
    const bad = rows.filter(
      (r) =>
        r.name === '' ||
        r.name !== r.name.trim() ||
        r.name.includes(',') ||
        r.alternates.split('|').some((a) => a === '' && r.alternates !== '') ||
        r.alternates.split('|').includes(r.name) ||
        !(Math.abs(r.lat) <= 90 && Math.abs(r.lon) <= 180) ||
        Math.round(r.lat * 100) / 100 !== r.lat ||
        Math.round(r.lon * 100) / 100 !== r.lon ||
        !Number.isInteger(r.population) ||
        r.population < 0,
    );
    expect(bad).toEqual([]);
    expect(rows.filter((r) => r.population === 0)).toHaveLength(311);
    expect(rows.filter((r) => r.alternates === '')).toHaveLength(3293);
    expect(Math.min(...rows.map((r) => r.lat))).toBe(-90);
    expect(Math.max(...rows.map((r) => r.lat))).toBe(82.48);
    expect(Math.min(...rows.map((r) => r.lon))).toBe(-179.59);
    expect(Math.max(...rows.map((r) => r.lon))).toBe(179.38);
  });

  test('no two rows share name, latitude and longitude', () => {
    expect(new Set(rows.map((r) => `${r.name}|${r.lat}|${r.lon}`)).size).toBe(rows.length);
  });

  test('allTowns gives every row as a town record, in catalogue order', () => {
    const towns = allTowns();
    expect(towns).toHaveLength(7342);
    expect(towns[0]).toEqual({ name: 'Tokyo', region: '', country: 'Japan', lat: 35.69, lon: 139.75, timeZone: 'Asia/Tokyo' });
    expect(towns[7341].name).toBe('Zvëzdnyj');
    expect(towns.every((t) => t.name !== '' && t.country !== '' && zones.includes(t.timeZone))).toBe(true);
    // A fresh list each time: a caller cannot disturb the catalogue's own.
    expect(allTowns()).not.toBe(towns);
    expect(Object.isFrozen(towns[0])).toBe(true);
  });

  test('every town is accepted as the town of a sunset place, unchanged', () => {
    const refused = allTowns().filter((town) => {
      const place = asSunsetPlace({ kind: 'town', town });
      return JSON.stringify(place) !== JSON.stringify({ kind: 'town', town });
    });
    expect(refused).toEqual([]);
  });
});

describe('searchTowns against the plain reading of its rules', () => {
  // Every row ranked one by one from the tables, as the rules read.
  const plainIndex = rows.map((r) => ({
    name: normalize(r.name),
    alternates: r.alternates === '' ? [] : r.alternates.split('|').map(normalize),
    place: normalize(r.region) + ' ' + normalize(countries[r.country]),
  }));
  const plainRank = (row: (typeof plainIndex)[number], q: string) => {
    if (row.name === q) return 0;
    if (row.name.startsWith(q)) return 1;
    if (row.name.includes(' ' + q)) return 2;
    if (row.alternates.includes(q)) return 3;
    if (row.alternates.some((a) => a.startsWith(q) || a.includes(' ' + q))) return 4;
    return -1;
  };
  const plainSearch = (text: string, limit = 8) => {
    const [namePart, filterPart = ''] = text.split(',');
    const q = normalize(namePart);
    const filter = normalize(filterPart);
    if (q === '') return [];
    const kept: [number, number][] = [];
    plainIndex.forEach((row, i) => {
      const r = plainRank(row, q);
      if (r < 0) return;
      const place = row.place.trim();
      if (filter !== '' && !place.split(' ').some((w) => w.startsWith(filter.split(' ')[0])) && !place.includes(filter)) return;
      kept.push([r, i]);
    });
    kept.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    return kept.slice(0, limit).map(([, i]) => i);
  };

  // Beginnings of names and alternate names of rows all through the catalogue,
  // words from inside them, and some with a place filter.
  const texts = new Set<string>(['a', 'e', 'san', 'new', 'st', 'al', 'ciudad', 'thanh pho', 'ho', 'x', '1']);
  for (let i = 0; i < rows.length; i += 97) {
    const r = rows[i];
    for (const piece of [r.name, ...r.alternates.split('|')].filter((p) => p !== '')) {
      texts.add(piece.slice(0, 2));
      texts.add(piece.slice(0, 5));
      texts.add(piece);
      const words = piece.split(' ');
      if (words.length > 1) texts.add(words[words.length - 1]);
    }
    texts.add(`${r.name.slice(0, 3)}, ${r.region.slice(0, 4)}`);
    texts.add(`${r.name.slice(0, 1)}, ${countries[r.country]}`);
  }

  test(`gives the same towns in the same order for ${texts.size} texts`, () => {
    const differing = [...texts].filter((text) => {
      const found = searchTowns(text, 20);
      const expected = plainSearch(text, 20).map((i) => allTowns()[i]);
      return JSON.stringify(found) !== JSON.stringify(expected);
    });
    expect(differing).toEqual([]);
  });
});
