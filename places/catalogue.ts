// The town catalogue and its search. This module and its data are the page's
// separate chunk: the page reaches it only through a dynamic import on the
// first search (see load-catalogue.ts).

import type { Town } from '../model/records';
import * as data from './catalogue-data';
import { readCatalogue, tablesOf, type CatalogueColumns, type CatalogueTables } from './catalogue-layout';
import { normalize } from './normalize';

export type { CatalogueRow, CatalogueTables } from './catalogue-layout';
export { normalize, normalizePieces } from './normalize';

let columns: CatalogueColumns | undefined;

function decode(): CatalogueColumns {
  columns ??= readCatalogue(data);
  return columns;
}

let tables: CatalogueTables | undefined;

/** The catalogue's three tables, as rows; for checks and tools rather than the page. */
export function catalogueTables(): CatalogueTables {
  tables ??= tablesOf(decode(), data.towns);
  return tables;
}

// ---------------------------------------------------------------------------
// Towns

const towns: Town[] = [];

function townAt(i: number): Town {
  let town = towns[i];
  if (!town) {
    const c = decode();
    const place = c.place[i];
    town = Object.freeze({
      name: c.names[i],
      region: c.placeRegions[place],
      country: c.countries[c.placeCountry[place]] ?? '',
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
  /**
   * Each row's normalised alternate names, joined by "|" (no normalised text
   * holds one). An empty alternate stands for the name, which ranks first.
   */
  readonly alternates: readonly string[];
  /** The normalised region, a space and the country name. */
  readonly places: readonly string[];
};

let searchIndex: SearchIndex | undefined;

/** Normalises every name, alternate name and place text once; kept for the life of the page. */
export function buildSearchIndex(): SearchIndex {
  if (searchIndex) return searchIndex;
  const c = decode();
  const places = new Array<string>(c.place.length);
  for (let i = 0; i < places.length; i++) places[i] = c.normalPlaces[c.place[i]];
  searchIndex = { names: c.normalNames, alternates: c.normalAlternates, places };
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
