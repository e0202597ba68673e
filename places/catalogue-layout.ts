// How the town catalogue is laid out in its generated module, and how the
// page reads it back (tools/places/layout.ts writes it).
//
// The layout follows what the towns share, so that Brotli finds little left
// to do:
// - Places: each region of a country once, countries in table order and the
//   regions of each in code-unit order. A town belongs to a place, so its
//   region and country are not written per town.
// - Towns are stored place by place, inside a place from south to north.
//   Latitude and longitude are in hundredths of a degree, each written as
//   the step from the town before in its place; a place's first town steps
//   from the first town of the place before it in the same country.
// - Zones: each country's zones once; a town gives the position of its zone
//   in its country's list (nearly always 0).
// - One line of text per town: the name, then each alternate name after a
//   bar; an alternate that is the name without its accents is left empty.
// - The catalogue order is not written: it is the falling population, then
//   the root collation order of the names. Reading sorts by population and,
//   among towns of one population, by the normalised name, which the search
//   needs anyway and which nearly always agrees with the collation order; the
//   few stretches where it does not are written out.

import { normalizePieces } from './normalize';

/** One catalogue row; the row refers to its country and zone by index. */
export type CatalogueRow = {
  readonly name: string;
  /** Alternate names joined by "|"; empty when there are none. */
  readonly alternates: string;
  readonly region: string;
  readonly country: number;
  readonly lat: number;
  readonly lon: number;
  readonly zone: number;
  /** Thousands of people; 0 where the source has no figure. */
  readonly population: number;
};

export type CatalogueTables = {
  readonly countries: readonly string[];
  readonly zones: readonly string[];
  readonly rows: readonly CatalogueRow[];
};

/** The generated module's texts, by export name. Lists of numbers are JSON, which engines read fastest. */
export type CatalogueLayout = {
  /** Country names in table order, "\n"-joined. */
  readonly countryNames: string;
  /** Zone names in table order, "\n"-joined. */
  readonly zoneNames: string;
  /** Each country's zones, as table indexes (a list of lists). */
  readonly countryZones: string;
  /** How many places each country has. */
  readonly countryPlaces: string;
  /** Each place's region, "\n"-joined, in place order. */
  readonly placeRegions: string;
  /** How many towns each place has. */
  readonly placeTowns: string;
  /** One line per town in stored order: the name, then "|" and each alternate name. */
  readonly towns: string;
  /** Per town in stored order: population in thousands. */
  readonly population: string;
  /** Per town in stored order: the position of its zone in its country's list. */
  readonly zoneColumn: string;
  /** Per town in stored order: latitude and longitude steps, in hundredths of a degree. */
  readonly latSteps: string;
  readonly lonSteps: string;
  /** Stretches of the catalogue order that the sort gets wrong: the catalogue position of the first, then stored positions. */
  readonly orderFixes: string;
};

/** The catalogue read back: columns in catalogue order, each town's place in place order. */
export type CatalogueColumns = {
  readonly countries: readonly string[];
  readonly zones: readonly string[];
  readonly placeRegions: readonly string[];
  readonly placeCountry: Uint8Array;
  /** Each row's stored position. */
  readonly order: Uint16Array;
  readonly names: readonly string[];
  /** The names and the alternate names (joined by "|") as normalizePieces gives them; an empty alternate stands for the name. */
  readonly normalNames: readonly string[];
  readonly normalAlternates: readonly string[];
  /** The normalised place texts, by place. */
  readonly normalPlaces: readonly string[];
  readonly place: Uint16Array;
  /** Hundredths of a degree. */
  readonly lat: Int16Array;
  readonly lon: Int16Array;
  readonly zone: Uint16Array;
  readonly population: Int32Array;
};

/** The name without its accents: what an empty alternate stands for. */
export const withoutMarks = (name: string): string => name.normalize('NFD').replace(/\p{M}+/gu, '');

/**
 * Stored positions in catalogue order: falling population, then the sorting
 * key (code units), then the stored position; then the listed fixes.
 */
export function catalogueOrder(
  population: Int32Array,
  keys: readonly string[],
  fixes: readonly (readonly number[])[],
): Uint16Array {
  const count = population.length;
  let most = 0;
  for (let s = 0; s < count; s++) most = Math.max(most, population[s]);
  // One number per town that the engine's numeric sort puts in order.
  const sortable = new Float64Array(count);
  for (let s = 0; s < count; s++) sortable[s] = (most - population[s]) * count + s;
  sortable.sort();
  const order = new Uint16Array(count);
  for (let r = 0; r < count; r++) order[r] = sortable[r] % count;
  const byKey = (a: number, b: number) => (keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : a - b);
  for (let start = 0, end = 0; start < count; start = end) {
    const people = population[order[start]];
    end = start + 1;
    while (end < count && population[order[end]] === people) end++;
    if (end - start > 1) order.set(Array.from(order.subarray(start, end)).sort(byKey), start);
  }
  for (const [at, ...stored] of fixes) order.set(stored, at);
  return order;
}

const parse = (json: string): number[] => JSON.parse(json);

/** The generated module's texts as columns in catalogue order. */
export function readCatalogue(layout: CatalogueLayout): CatalogueColumns {
  const countryPlaces = parse(layout.countryPlaces);
  const placeTowns = parse(layout.placeTowns);
  const countryZones: number[][] = JSON.parse(layout.countryZones);
  const storedPopulation = Int32Array.from(parse(layout.population));
  const zoneColumn = parse(layout.zoneColumn);
  const latSteps = parse(layout.latSteps);
  const lonSteps = parse(layout.lonSteps);
  const count = storedPopulation.length;

  // Stored order first: each town's place, position and zone.
  const storedPlace = new Uint16Array(count);
  const storedLat = new Int16Array(count);
  const storedLon = new Int16Array(count);
  const storedZone = new Uint16Array(count);
  const placeCountry = new Uint8Array(placeTowns.length);
  for (let country = 0, p = 0, s = 0; country < countryPlaces.length; country++) {
    const zones = countryZones[country];
    let firstLat = 0;
    let firstLon = 0;
    for (const end = p + countryPlaces[country]; p < end; p++) {
      placeCountry[p] = country;
      let lat = firstLat;
      let lon = firstLon;
      for (let k = 0; k < placeTowns[p]; k++, s++) {
        lat += latSteps[s];
        lon += lonSteps[s];
        if (k === 0) {
          firstLat = lat;
          firstLon = lon;
        }
        storedPlace[s] = p;
        storedLat[s] = lat;
        storedLon[s] = lon;
        storedZone[s] = zones[zoneColumn[s]];
      }
    }
  }

  // The whole text is normalised in one pass; lines split at their first bar.
  const runs = new Map<string, string>();
  const lines = layout.towns.split('\n');
  const normalLines = normalizePieces(layout.towns, runs).split('\n');
  const storedKeys = new Array<string>(count);
  for (let s = 0; s < count; s++) {
    const line = normalLines[s];
    const bar = line.indexOf('|');
    storedKeys[s] = bar < 0 ? line : line.slice(0, bar);
  }
  const order = catalogueOrder(storedPopulation, storedKeys, JSON.parse(layout.orderFixes));

  const names = new Array<string>(count);
  const normalNames = new Array<string>(count);
  const normalAlternates = new Array<string>(count);
  const place = new Uint16Array(count);
  const lat = new Int16Array(count);
  const lon = new Int16Array(count);
  const zone = new Uint16Array(count);
  const population = new Int32Array(count);
  for (let r = 0; r < count; r++) {
    const s = order[r];
    const line = lines[s];
    const bar = line.indexOf('|');
    names[r] = bar < 0 ? line : line.slice(0, bar);
    const normal = normalLines[s];
    const normalBar = normal.indexOf('|');
    normalNames[r] = storedKeys[s];
    normalAlternates[r] = normalBar < 0 ? '' : normal.slice(normalBar + 1);
    place[r] = storedPlace[s];
    lat[r] = storedLat[s];
    lon[r] = storedLon[s];
    zone[r] = storedZone[s];
    population[r] = storedPopulation[s];
  }

  const countries = layout.countryNames.split('\n');
  const placeRegions = layout.placeRegions.split('\n');
  const normalRegions = normalizePieces(layout.placeRegions, runs).split('\n');
  const normalCountries = normalizePieces(layout.countryNames, runs).split('\n');
  const normalPlaces = normalRegions.map((region, p) => {
    const country = normalCountries[placeCountry[p]];
    return region === '' ? country : country === '' ? region : `${region} ${country}`;
  });

  return {
    countries,
    zones: layout.zoneNames.split('\n'),
    placeRegions,
    placeCountry,
    order,
    names,
    normalNames,
    normalAlternates,
    normalPlaces,
    place,
    lat,
    lon,
    zone,
    population,
  };
}

/** The columns and the towns text as the catalogue's three tables. */
export function tablesOf(c: CatalogueColumns, towns: string): CatalogueTables {
  const lines = towns.split('\n');
  const rows = Array.from(c.order, (s, r): CatalogueRow => {
    const [name, ...alternates] = lines[s].split('|');
    const plain = withoutMarks(name);
    return {
      name,
      alternates: alternates.map((alternate) => (alternate === '' ? plain : alternate)).join('|'),
      region: c.placeRegions[c.place[r]],
      country: c.placeCountry[c.place[r]],
      lat: c.lat[r] / 100,
      lon: c.lon[r] / 100,
      zone: c.zone[r],
      population: c.population[r],
    };
  });
  return { countries: c.countries, zones: c.zones, rows };
}
