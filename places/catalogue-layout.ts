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
// - Zones: each country's zones once; a place's first town gives the
//   position of its zone in its country's list, the towns after it mostly
//   just that they share the zone of the town before.
// - One line of text per town: the name, then each alternate name after a
//   bar; an alternate that is the name without its accents is left empty.
//   The few characters past Latin-1 are kept apart, so that the engine holds
//   the text one byte a character and lower-cases it quickly.
// - The catalogue order is not written: it is the falling population, then
//   the root collation order of the names. Reading sorts by population and,
//   among towns of one population, by the normalised line (name first),
//   which the search needs anyway and which nearly always agrees with the
//   collation order; the few stretches where it does not are written out.

import { normalizePieces, wideStandIn, withWide } from './normalize';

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
  /**
   * One line per town in stored order: the name, then "|" and each alternate
   * name; each code unit past Latin-1 is a stand-in (see normalize.ts).
   */
  readonly towns: string;
  /** The code units the stand-ins of the towns text stand for, in order. */
  readonly townsWide: string;
  /** Per town in stored order: population in thousands. */
  readonly population: string;
  /**
   * Per town in stored order: for a place's first town, the position of its
   * zone in its country's list; for the others, 0 for the zone of the town
   * before, else that position plus one.
   */
  readonly zoneColumn: string;
  /** Per town in stored order: latitude and longitude steps, in hundredths of a degree. */
  readonly latSteps: string;
  readonly lonSteps: string;
  /** Stretches of the catalogue order that the sort gets wrong: the catalogue position of the first, then stored positions. */
  readonly orderFixes: string;
};

/**
 * The catalogue read back. Towns stay in stored order; `order` gives the
 * stored position of each row in catalogue order.
 */
export type CatalogueColumns = {
  readonly countries: readonly string[];
  readonly zones: readonly string[];
  readonly placeRegions: readonly string[];
  readonly placeCountry: Uint8Array;
  /** The normalised place texts (region, a space, country), by place, made on first use: only a place filter needs them. */
  readonly normalPlaces: () => readonly string[];
  /** Each catalogue row's stored position. */
  readonly order: Uint16Array;
  /** A town's line as written (the stand-ins put back), by stored position. */
  readonly line: (stored: number) => string;
  /**
   * Each town's line as normalizePieces gives it: the normalised name, then
   * "|" and each normalised alternate name (an empty one stands for the name).
   */
  readonly normalLines: readonly string[];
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
 * key (each town's normalised line, by code units), then the stored
 * position; then the listed fixes.
 *
 * This runs once, cold, so it keeps the work per town small: the engine's
 * own numeric sort orders the towns by population (one number per town,
 * its population and stored position), and only towns of one population
 * are then compared by their keys.
 */
export function catalogueOrder(
  population: Int32Array,
  keys: readonly string[],
  fixes: readonly (readonly number[])[],
): Uint16Array {
  const count = population.length;
  let most = 0;
  for (let s = 0; s < count; s++) if (population[s] > most) most = population[s];
  const sortable = new Float64Array(count);
  for (let s = 0; s < count; s++) sortable[s] = (most - population[s]) * count + s;
  sortable.sort();
  const order = new Uint16Array(count);
  const byKey = (x: number, y: number) => (keys[x] < keys[y] ? -1 : keys[x] > keys[y] ? 1 : x - y);
  let runStart = 0;
  let runPopulation = -1;
  for (let r = 0; r <= count; r++) {
    const s = r < count ? sortable[r] % count : 0;
    const people = r < count ? population[s] : -1;
    if (people !== runPopulation) {
      if (r - runStart > 1) order.set(Array.from(order.subarray(runStart, r)).sort(byKey), runStart);
      runStart = r;
      runPopulation = people;
    }
    if (r < count) order[r] = s;
  }
  for (const [at, ...stored] of fixes) order.set(stored, at);
  return order;
}

const parse = (json: string): number[] => JSON.parse(json);

/** The generated module's texts as columns. */
export function readCatalogue(layout: CatalogueLayout): CatalogueColumns {
  const countryPlaces = parse(layout.countryPlaces);
  const placeTowns = parse(layout.placeTowns);
  const countryZones: number[][] = JSON.parse(layout.countryZones);
  const population = Int32Array.from(parse(layout.population));
  const zoneColumn = parse(layout.zoneColumn);
  const latSteps = parse(layout.latSteps);
  const lonSteps = parse(layout.lonSteps);
  const count = population.length;

  const place = new Uint16Array(count);
  const lat = new Int16Array(count);
  const lon = new Int16Array(count);
  const zone = new Uint16Array(count);
  const placeCountry = new Uint8Array(placeTowns.length);
  for (let country = 0, p = 0, s = 0; country < countryPlaces.length; country++) {
    const zones = countryZones[country];
    let firstLat = 0;
    let firstLon = 0;
    for (const end = p + countryPlaces[country]; p < end; p++) {
      placeCountry[p] = country;
      let latHere = firstLat;
      let lonHere = firstLon;
      for (let k = 0; k < placeTowns[p]; k++, s++) {
        latHere += latSteps[s];
        lonHere += lonSteps[s];
        if (k === 0) {
          firstLat = latHere;
          firstLon = lonHere;
        }
        place[s] = p;
        lat[s] = latHere;
        lon[s] = lonHere;
        const z = zoneColumn[s];
        zone[s] = k === 0 ? zones[z] : z === 0 ? zone[s - 1] : zones[z - 1];
      }
    }
  }

  // The whole text is normalised in one pass, not line by line.
  const normalLines = normalizePieces(layout.towns, layout.townsWide).split('\n');
  const order = catalogueOrder(population, normalLines, JSON.parse(layout.orderFixes));

  const countries = layout.countryNames.split('\n');
  let places: string[] | undefined;
  const normalPlaces = () => {
    if (places) return places;
    const normalCountries = normalizePieces(layout.countryNames).split('\n');
    places = normalizePieces(layout.placeRegions)
      .split('\n')
      .map((region, p) => {
        const country = normalCountries[placeCountry[p]];
        return region === '' ? country : country === '' ? region : `${region} ${country}`;
      });
    return places;
  };
  // A town's line as written, made when a town is given out: the text is cut
  // into lines, and each line's first stand-in counted, on first use.
  let lines: string[] | undefined;
  let wideBefore: Int32Array | undefined;
  const line = (stored: number): string => {
    if (!lines || !wideBefore) {
      lines = layout.towns.split('\n');
      wideBefore = new Int32Array(count);
      for (let s = 0, next = 0; s < count; s++) {
        wideBefore[s] = next;
        for (let at = lines[s].indexOf(wideStandIn); at >= 0; at = lines[s].indexOf(wideStandIn, at + 1)) next++;
      }
    }
    const text = lines[stored];
    return text.includes(wideStandIn) ? withWide(text, layout.townsWide.slice(wideBefore[stored])) : text;
  };

  return {
    countries,
    zones: layout.zoneNames.split('\n'),
    placeRegions: layout.placeRegions.split('\n'),
    placeCountry,
    normalPlaces,
    order,
    line,
    normalLines,
    place,
    lat,
    lon,
    zone,
    population,
  };
}

/** The columns as the catalogue's three tables. */
export function tablesOf(c: CatalogueColumns): CatalogueTables {
  const rows = Array.from(c.order, (s): CatalogueRow => {
    const [name, ...alternates] = c.line(s).split('|');
    const plain = withoutMarks(name);
    return {
      name,
      alternates: alternates.map((alternate) => (alternate === '' ? plain : alternate)).join('|'),
      region: c.placeRegions[c.place[s]],
      country: c.placeCountry[c.place[s]],
      lat: c.lat[s] / 100,
      lon: c.lon[s] / 100,
      zone: c.zone[s],
      population: c.population[s],
    };
  });
  return { countries: c.countries, zones: c.zones, rows };
}
