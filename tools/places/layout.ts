// Lays the town catalogue's tables out as the generated module's texts, the
// way places/catalogue-layout.ts reads them back (that file says why).

import {
  catalogueOrder,
  digitBase,
  firstDigit,
  populationCeiling,
  readCatalogue,
  sharedPosition,
  southPole,
  standingTowns,
  type CatalogueLayout,
  type CatalogueRow,
  type CatalogueTables,
  type SharedNames,
} from '../../places/catalogue-layout';
import { tablesOf, withoutMarks } from '../../places/catalogue-rows';
import { firstWideCode, markCodes, namePlaceholder, normalizePieces, wideCodeCount, withoutMarkCodes } from '../../places/normalize';

const byCodeUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const hundredths = (degrees: number) => Math.round(degrees * 100);
const zigzag = (n: number) => (n < 0 ? -2 * n - 1 : 2 * n);

/** The digit of a value below digitBase: the backslash is passed over. */
const digit = (value: number) => String.fromCharCode(firstDigit + value + (firstDigit + value >= 92 ? 1 : 0));

/** Whole numbers of zero or more as a digit column (see readDigits). */
export function digitColumn(values: readonly number[]): string {
  let width = 1;
  for (const n of values) {
    if (!Number.isInteger(n) || n < 0) throw new Error(`places: ${n} cannot be written as digits`);
    while (n >= digitBase ** width) width++;
  }
  let column = '';
  for (let place = width - 1; place >= 0; place--) {
    for (const n of values) column += digit(Math.floor(n / digitBase ** place) % digitBase);
  }
  return column;
}

/**
 * The town text coded as the page stores it (see normalize.ts), with the
 * marks and other characters its codes stand for.
 */
export function codedText(text: string): { coded: string; marks: string; wide: string } {
  if (/[!#%&*+;<=>@^_{}~\x80-\x9f]/.test(text)) throw new Error('places: a town name holds a character the text codes with');
  const decomposed = text.normalize('NFD');
  const counts = new Map<string, number>();
  for (const c of decomposed.match(/[^\x00-\xff]/gu) ?? []) counts.set(c, (counts.get(c) ?? 0) + 1);
  const byUse = [...counts.keys()].sort((a, b) => counts.get(b)! - counts.get(a)! || byCodeUnits(a, b));
  const marks = byUse.filter((c) => /^\p{M}$/u.test(c)).slice(0, markCodes.length);
  const wide = byUse.filter((c) => !marks.includes(c));
  if (wide.length > wideCodeCount || wide.some((c) => c.length > 1)) throw new Error('places: the town text holds too many characters past Latin-1 to code');
  const coded = decomposed.replace(/[^\x00-\xff]/gu, (c) =>
    marks.includes(c) ? markCodes[marks.indexOf(c)] : String.fromCharCode(firstWideCode + wide.indexOf(c)),
  );
  return { coded, marks: marks.join(''), wide: wide.join('') };
}

/**
 * A coded line whose alternates holding its name (of three characters or
 * more) hold the placeholder instead, where filling the normalised line
 * gives what normalising the line gives.
 */
function withPlaceholders(line: string, wide: string): string {
  const [name, ...alternates] = line.split('|');
  if (name.length < 3) return line;
  const held = [name, ...alternates.map((a) => (a !== name && a.includes(name) ? a.replace(name, namePlaceholder) : a))].join('|');
  const normal = (text: string) => normalizePieces(withoutMarkCodes(text), wide);
  return normal(held) === normal(line) ? held : line;
}

/** Whether the tables number their countries and zones in order of first use, as reading them back does. */
function numberedByFirstUse({ countries, zones, rows }: CatalogueTables): boolean {
  let nextCountry = 0;
  let nextZone = 0;
  for (const r of rows) {
    if (r.country > nextCountry || r.zone > nextZone) return false;
    if (r.country === nextCountry) nextCountry++;
    if (r.zone === nextZone) nextZone++;
  }
  return nextCountry === countries.length && nextZone === zones.length;
}

/** The town's line: its name, then its alternate names, the one that is the name without accents left empty. */
function line(r: CatalogueRow): string {
  if (r.alternates === '') return r.name;
  const plain = withoutMarks(r.name);
  return [r.name, ...r.alternates.split('|').map((a) => (a === plain ? '' : a))].join('|');
}

/**
 * The tables as the generated module's texts, the zone and country names of
 * `shared` left out. Throws when reading them back would not give the same
 * tables.
 */
export function layCatalogue(tables: CatalogueTables, shared: SharedNames): CatalogueLayout {
  const { countries, zones, rows } = tables;
  if (!numberedByFirstUse(tables)) throw new Error('places: countries and zones must be numbered in order of first use');
  const ownCountries = countries.filter((c) => !shared.countries.includes(c));
  const listed = [...shared.countries, ...ownCountries];
  const listedOf = countries.map((c) => listed.indexOf(c));
  const sharedZoneOf = zones.map((z) => {
    const at = shared.zones.indexOf(z);
    if (at < 0) throw new Error(`places: the zone guess table lacks ${z}`);
    return at;
  });

  const townsOf = new Map<string, number[]>();
  rows.forEach((r, i) => {
    const key = `${listedOf[r.country]}|${r.region}`;
    townsOf.set(key, [...(townsOf.get(key) ?? []), i]);
  });
  for (const towns of townsOf.values()) towns.sort((a, b) => rows[a].lat - rows[b].lat || a - b);
  // Each country's places from south to north by their southernmost town.
  const placesOf = listed.map((): string[] => []);
  for (const key of townsOf.keys()) placesOf[Number(key.slice(0, key.indexOf('|')))].push(key);
  for (const places of placesOf) {
    places.sort((a, b) => rows[townsOf.get(a)![0]].lat - rows[townsOf.get(b)![0]].lat || byCodeUnits(a, b));
  }
  const placeKeys = placesOf.flat();
  const stored = placeKeys.flatMap((key) => townsOf.get(key)!);

  const ceiling = populationCeiling(rows.length);
  const crowded = rows.find((r) => r.population > ceiling);
  if (crowded) throw new Error(`places: ${crowded.name}'s population is above the ${ceiling} (thousands) the catalogue order takes`);

  // The towns that stand for their zones, found as reading finds them.
  const population = stored.map((i) => rows[i].population);
  const standing = new Set(
    standingTowns(Int32Array.from(population), Uint16Array.from(stored, (i) => sharedZoneOf[rows[i].zone]), shared).map((s) => stored[s]),
  );
  for (const i of standing) {
    const town = shared.towns[sharedZoneOf[rows[i].zone]];
    const [lat, lon] = sharedPosition(town);
    if (town.name !== rows[i].name || lat !== hundredths(rows[i].lat) || lon !== hundredths(rows[i].lon)) {
      throw new Error(`places: the zone guess table's town for ${zones[rows[i].zone]} is not ${rows[i].name}`);
    }
  }

  const latSteps: number[] = [];
  const lonSteps: number[] = [];
  // Each country's zones in the zone guess table's order.
  const countryZones = listed.map((): number[] => []);
  for (const i of stored) {
    const list = countryZones[listedOf[rows[i].country]];
    if (!list.includes(sharedZoneOf[rows[i].zone])) list.push(sharedZoneOf[rows[i].zone]);
  }
  for (const list of countryZones) list.sort((a, b) => a - b);
  const zoneColumn: number[] = [];
  for (const [country, places] of placesOf.entries()) {
    let first = [southPole, 0];
    for (const key of places) {
      let before = first;
      const towns = townsOf.get(key)!;
      for (const [k, i] of towns.entries()) {
        const here = [hundredths(rows[i].lat), hundredths(rows[i].lon)];
        if (!standing.has(i)) {
          latSteps.push(here[0] - before[0]);
          lonSteps.push(zigzag(here[1] - before[1]));
        }
        if (k === 0) first = here;
        before = here;
        const zone = sharedZoneOf[rows[i].zone];
        const position = countryZones[country].indexOf(zone);
        if (countryZones[country].length > 1) zoneColumn.push(position);
      }
    }
  }

  // An empty piece of the normalised text must stand for the name.
  const blank = rows.find((r) => r.alternates !== '' && normalizePieces(r.alternates).split('|').includes(''));
  if (blank) throw new Error(`places: an alternate name of ${blank.name} has no letter or digit`);

  // The stretches where the reading's sort errs are written out.
  const lines = stored.map((i) => line(rows[i]));
  const text = lines.join('\n');
  const keys = normalizePieces(text).split('\n');
  // A standing town's name is the shared one.
  if (text.includes(namePlaceholder)) throw new Error(`places: a town name holds ${namePlaceholder}`);
  const { coded, marks, wide } = codedText(
    stored.map((i, s) => (standing.has(i) ? lines[s].slice(rows[i].name.length) : lines[s])).join('\n'),
  );
  // An alternate that holds the name holds the placeholder instead (not in a
  // standing town's line, which has no name to fill it with).
  const towns = coded
    .split('\n')
    .map((line, s) => (standing.has(stored[s]) ? line : withPlaceholders(line, wide)))
    .join('\n');
  const sorted = catalogueOrder(Int32Array.from(population), keys, []);
  const storedAt = new Map(stored.map((i, s) => [i, s]));
  const sortedAt = new Map(Array.from(sorted, (s, r) => [s, r]));
  const orderFixes: number[][] = [];
  for (let r = 0, last = 0; r < rows.length; r++) {
    if (sorted[r] === storedAt.get(r)) continue;
    let end = r + 1;
    while (end < rows.length && sorted[end] !== storedAt.get(end)) end++;
    orderFixes.push([r - last, ...rows.slice(r, end).map((_, k) => sortedAt.get(storedAt.get(r + k)!)! - r)]);
    last = r;
    r = end;
  }

  const json = (values: unknown) => JSON.stringify(values);
  // The texts first, regions before towns, then the numbers: of the orders tried, Brotli packs this one smallest
  // (the order's fixes last cost some 550 bytes more).
  const layout: CatalogueLayout = {
    placeRegions: placeKeys.map((key) => key.slice(key.indexOf('|') + 1)).join('\n'),
    marks,
    wide,
    towns,
    orderFixes: json(orderFixes),
    countryNames: ownCountries.join('\n'),
    countryPlaces: digitColumn(placesOf.map((places) => places.length)),
    countryZoneCounts: digitColumn(countryZones.map((list) => list.length)),
    countryZones: digitColumn(countryZones.flat().map((zone, k, all) => zigzag(zone - (k > 0 ? all[k - 1] : 0)))),
    placeTowns: digitColumn(placeKeys.map((key) => townsOf.get(key)!.length)),
    population: digitColumn(population),
    zoneColumn: digitColumn(zoneColumn),
    latSteps: digitColumn(latSteps),
    lonSteps: digitColumn(lonSteps),
  };

  const back = tablesOf(readCatalogue(layout, shared));
  const differs = rows.findIndex((r, i) => JSON.stringify(r) !== JSON.stringify(back.rows[i]));
  if (differs >= 0 || back.rows.length !== rows.length || json(back.countries) !== json(countries) || json(back.zones) !== json(zones)) {
    throw new Error(`places: the laid-out catalogue reads back differently at row ${differs + 1}`);
  }
  return layout;
}
