// The town catalogue and its search. This module and its data are the page's
// separate chunk: the page reaches it only through a dynamic import on the
// first search (see load-catalogue.ts).

import type { Town } from '../model/records';
import {
  countryNames,
  countryPlaces,
  countryZoneCounts,
  countryZones,
  lonSteps,
  latSteps,
  orderFixes,
  placeRegions,
  placeTowns,
  population,
  towns as townsText,
  marks,
  wide,
  zoneColumn,
} from './catalogue-data';
import { readCatalogue, sharedNames, type CatalogueColumns } from './catalogue-layout';
import { normalize } from './normalize';
// The zone guess table is in the main page already: the catalogue takes its
// zone and country names from there rather than carry them twice.
import { zoneGuessTable } from './zone-guess-data';

export type { CatalogueRow, CatalogueTables } from './catalogue-layout';
export { normalize, normalizePieces } from './normalize';

let columns: CatalogueColumns | undefined;

/** The catalogue read back, on first use. */
export function catalogueColumns(): CatalogueColumns {
  // The texts named one by one: a namespace object would cost the chunk a helper.
  columns ??= readCatalogue(
    {
      countryNames,
      countryPlaces,
      countryZoneCounts,
      countryZones,
      placeRegions,
      placeTowns,
      towns: townsText,
      marks,
      wide,
      population,
      zoneColumn,
      latSteps,
      lonSteps,
      orderFixes,
    },
    sharedNames(zoneGuessTable),
  );
  return columns;
}

// ---------------------------------------------------------------------------
// Towns

const towns: Town[] = [];

/** The town of catalogue row `i`. */
function townAt(i: number): Town {
  let town = towns[i];
  if (!town) {
    const c = catalogueColumns();
    const s = c.order[i];
    const line = c.line(s);
    const bar = line.indexOf('|');
    const [lat, lon] = c.position(s);
    town = Object.freeze({
      name: bar < 0 ? line : line.slice(0, bar),
      region: c.region(s),
      country: c.country(s),
      lat: lat / 100,
      lon: lon / 100,
      timeZone: c.timeZone(s),
    });
    towns[i] = town;
  }
  return town;
}

/** Every town, in catalogue order (population, largest first). */
export function allTowns(): Town[] {
  const count = catalogueColumns().order.length;
  const all = new Array<Town>(count);
  for (let i = 0; i < count; i++) all[i] = townAt(i);
  return all;
}

// ---------------------------------------------------------------------------
// Search

type SearchIndex = {
  /** Each catalogue row's stored position: the lists below are in stored order. */
  readonly order: Uint16Array;
  /**
   * Each town's normalised name, then "|" and each normalised alternate name
   * (no normalised text holds a bar). An empty alternate stands for the name,
   * which ranks first.
   */
  readonly lines: readonly string[];
  /** Each town's place, and the place texts: the normalised region, a space and the country name. */
  readonly place: Uint16Array;
  readonly placeTexts: () => readonly string[];
};

let searchIndex: SearchIndex | undefined;

/** Normalises every name, alternate name and place text once; kept for the life of the page. */
export function buildSearchIndex(): SearchIndex {
  if (searchIndex) return searchIndex;
  const c = catalogueColumns();
  searchIndex = { order: c.order, lines: c.normalLines, place: c.place, placeTexts: c.normalPlaces };
  return searchIndex;
}

const noMatch = -1;
const bar = 0x7c;

/**
 * The rank of one town's normalised line against a normalised query: 0 best,
 * 4 worst, -1 no match. The name is the line up to its first bar; each
 * alternate name follows a bar of its own.
 */
function rank(line: string, q: Query): number {
  const at = line.indexOf(q.text);
  if (at < 0) return noMatch;
  if (at === 0) {
    // Past the end, charCodeAt gives NaN.
    const after = line.charCodeAt(q.text.length);
    return after === bar || after !== after ? 0 : 1;
  }
  const nameEnd = line.indexOf('|');
  const spaced = line.indexOf(q.spaced);
  if (spaced >= 0 && (nameEnd < 0 || spaced < nameEnd)) return 2;
  if (nameEnd < 0) return noMatch;
  if (line.includes(q.barsAround, nameEnd) || line.endsWith(q.barBefore)) return 3;
  if (line.includes(q.barBefore, nameEnd) || spaced > nameEnd) return 4;
  return noMatch;
}

type Query = {
  readonly text: string;
  readonly spaced: string;
  readonly barBefore: string;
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
    barsAround: '|' + query + '|',
  };

  const { order, lines, place, placeTexts: places } = buildSearchIndex();
  const placeTexts = filter === '' ? [] : places();
  // One list per rank, each filled in catalogue order: read one after the
  // other they give the matches sorted by rank, then by population.
  const byRank: number[][] = [[], [], [], [], []];
  for (let i = 0; i < order.length; i++) {
    const s = order[i];
    const r = rank(lines[s], q);
    if (r === noMatch) continue;
    if (filter !== '') {
      // A word of the place text begins with the filter's first word, or the
      // place text holds the whole filter.
      const text = placeTexts[place[s]];
      if (!text.startsWith(filterWord) && !text.includes(spacedFilterWord) && !text.includes(filter)) continue;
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
