// The town catalogue and its search. This module and its data are the page's
// separate chunk: the page reaches it only through a dynamic import on the
// first search (see load-catalogue.ts).

import type { Town } from '../model/records';
import * as data from './catalogue-data';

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

// ---------------------------------------------------------------------------
// Normalising

/** The text in the form used for matching: no accents, lower case, words split by single spaces. */
export function normalize(text: string): string {
  // Marks go before lower-casing, so a dotted capital I becomes a plain i.
  return text
    .normalize('NFD')
    .replace(/\p{M}+/gu, '')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

// ---------------------------------------------------------------------------
// Decoding the columns (tools/places/derive.ts writes them)

type Columns = {
  readonly countries: readonly string[];
  readonly zones: readonly string[];
  readonly regionNames: readonly string[];
  readonly names: readonly string[];
  readonly region: readonly number[];
  readonly country: readonly number[];
  /** Hundredths of a degree. */
  readonly lat: readonly number[];
  readonly lon: readonly number[];
  readonly zone: readonly number[];
  readonly population: readonly number[];
};

let columns: Columns | undefined;

function decode(): Columns {
  if (columns) return columns;
  const population: number[] = JSON.parse(data.populationDrops);
  for (let i = 1; i < population.length; i++) population[i] = population[i - 1] - population[i];
  columns = {
    countries: data.countryNames.split('\n'),
    zones: data.zoneNames.split('\n'),
    regionNames: data.regionNames.split('\n'),
    names: data.names.split('\n'),
    region: JSON.parse(data.regionColumn),
    country: JSON.parse(data.countryColumn),
    lat: JSON.parse(data.latColumn),
    lon: JSON.parse(data.lonColumn),
    zone: JSON.parse(data.zoneColumn),
    population,
  };
  return columns;
}

let tables: CatalogueTables | undefined;

/** The catalogue's three tables, as rows; for checks and tools rather than the page. */
export function catalogueTables(): CatalogueTables {
  if (tables) return tables;
  const c = decode();
  // Alternate names serve only the search, which normalises them itself.
  const alternates = data.alternates.split('\n');
  const rows = c.names.map(
    (name, i): CatalogueRow => ({
      name,
      alternates: alternates[i],
      region: c.regionNames[c.region[i]],
      country: c.country[i],
      lat: c.lat[i] / 100,
      lon: c.lon[i] / 100,
      zone: c.zone[i],
      population: c.population[i],
    }),
  );
  tables = { countries: c.countries, zones: c.zones, rows };
  return tables;
}

// ---------------------------------------------------------------------------
// Towns

const towns: Town[] = [];

function townAt(i: number): Town {
  let town = towns[i];
  if (!town) {
    const c = decode();
    town = Object.freeze({
      name: c.names[i],
      region: c.regionNames[c.region[i]],
      country: c.countries[c.country[i]] ?? '',
      lat: c.lat[i] / 100,
      lon: c.lon[i] / 100,
      timeZone: c.zones[c.zone[i]] ?? 'UTC',
    });
    towns[i] = town;
  }
  return town;
}

/** Every town, in catalogue order (population, largest first). */
export function allTowns(): Town[] {
  const count = decode().names.length;
  const all = new Array<Town>(count);
  for (let i = 0; i < count; i++) all[i] = townAt(i);
  return all;
}

// ---------------------------------------------------------------------------
// Search

type SearchIndex = {
  /** Normalised names. */
  readonly names: readonly string[];
  /** Each row's normalised alternate names, joined by "|" (no normalised text holds one). */
  readonly alternates: readonly string[];
  /** The normalised region, a space and the country name. */
  readonly places: readonly string[];
};

/** normalize()'s first four steps, for a run of characters outside ASCII. */
function normalizeRun(run: string, cache: Map<string, string>): string {
  // The same few accented letters come back thousands of times.
  let normal = cache.get(run);
  if (normal === undefined) {
    normal = run
      .normalize('NFD')
      .replace(/\p{M}+/gu, '')
      .toLowerCase()
      .replace(/[^\p{L}\p{N}]+/gu, ' ');
    cache.set(run, normal);
  }
  return normal;
}

/**
 * normalize() of every piece of a text whose pieces are separated by "\n" or
 * "|", a whole column at a time rather than one call per piece.
 *
 * Most of the catalogue is ASCII, which needs only lower-casing and plain
 * patterns; the Unicode steps run only on the runs of other characters,
 * which makes the index build about twice as fast. Lower-casing the whole
 * text first changes nothing: marks are skipped when the case of a letter
 * depends on its neighbours, and the separators are neither marks nor cased.
 * A test holds the result against normalize() for every piece of the catalogue.
 */
export function normalizePieces(text: string, cache = new Map<string, string>()): string {
  const spaced = text
    .toLowerCase()
    .replace(/[^\x00-\x7f]+/g, (run) => normalizeRun(run, cache))
    // What is left to clear is ASCII: runs of anything but a-z, 0-9 and the
    // separators (and the spaces normalizeRun made) become one space.
    .replace(/[^a-z0-9\n|\x80-\uffff]+/g, ' ')
    // Each piece loses the single space at either end (rare: one pass finds them).
    .replace(/ [\n|] ?|[\n|] /g, (edge) => edge.replaceAll(' ', ''));
  const start = spaced.startsWith(' ') ? 1 : 0;
  const end = spaced.endsWith(' ') ? spaced.length - 1 : spaced.length;
  return spaced.slice(start, Math.max(start, end));
}

let searchIndex: SearchIndex | undefined;

/** Normalises every name, alternate name and place text once; kept for the life of the page. */
export function buildSearchIndex(): SearchIndex {
  if (searchIndex) return searchIndex;
  const c = decode();
  const runs = new Map<string, string>();
  const names = normalizePieces(data.names, runs).split('\n');
  const alternates = normalizePieces(data.alternates, runs).split('\n');
  const regions = normalizePieces(data.regionNames, runs).split('\n');
  const countries = normalizePieces(data.countryNames, runs).split('\n');
  const places = new Array<string>(names.length);
  // Many rows share a region and country.
  const placeCache = new Map<number, string>();
  for (let i = 0; i < places.length; i++) {
    const key = c.region[i] * 1024 + c.country[i];
    let place = placeCache.get(key);
    if (place === undefined) {
      const region = regions[c.region[i]];
      const country = countries[c.country[i]] ?? '';
      place = region === '' ? country : country === '' ? region : `${region} ${country}`;
      placeCache.set(key, place);
    }
    places[i] = place;
  }
  searchIndex = { names, alternates, places };
  return searchIndex;
}

const noMatch = -1;

/** The rank of one row against a normalised query: 0 best, 4 worst, -1 no match. */
function rank(name: string, alternates: string, q: Query): number {
  if (name.startsWith(q.text)) return name.length === q.text.length ? 0 : 1;
  if (name.includes(q.spaced)) return 2;
  if (!alternates.includes(q.text)) return noMatch;
  if (
    alternates === q.text ||
    alternates.startsWith(q.barAfter) ||
    alternates.endsWith(q.barBefore) ||
    alternates.includes(q.barsAround)
  ) {
    return 3;
  }
  if (alternates.startsWith(q.text) || alternates.includes(q.barBefore) || alternates.includes(q.spaced)) return 4;
  return noMatch;
}

type Query = {
  readonly text: string;
  readonly spaced: string;
  readonly barBefore: string;
  readonly barAfter: string;
  readonly barsAround: string;
};

/**
 * Towns matching the player's text, best first. The text is a name, then
 * optionally a comma and a place filter (region or country); anything after
 * a second comma is ignored.
 */
export function searchTowns(text: string, limit = 8): Town[] {
  const parts = text.split(',');
  const query = normalize(parts[0]);
  if (query === '' || !(limit > 0)) return [];
  const filter = parts.length > 1 ? normalize(parts[1]) : '';
  const filterWord = filter.split(' ')[0];
  const spacedFilterWord = ' ' + filterWord;
  const q: Query = {
    text: query,
    spaced: ' ' + query,
    barBefore: '|' + query,
    barAfter: query + '|',
    barsAround: '|' + query + '|',
  };

  const { names, alternates, places } = buildSearchIndex();
  // One list per rank, each filled in catalogue order: read one after the
  // other they give the matches sorted by rank, then by population.
  const byRank: number[][] = [[], [], [], [], []];
  for (let i = 0; i < names.length; i++) {
    const r = rank(names[i], alternates[i], q);
    if (r === noMatch) continue;
    if (filter !== '') {
      // A word of the place text begins with the filter's first word, or the
      // place text holds the whole filter.
      const place = places[i];
      if (!place.startsWith(filterWord) && !place.includes(spacedFilterWord) && !place.includes(filter)) continue;
    }
    byRank[r].push(i);
  }

  const found: Town[] = [];
  for (const rows of byRank) {
    for (const i of rows) {
      if (found.length >= limit) return found;
      found.push(townAt(i));
    }
  }
  return found;
}
