// How the town catalogue is laid out in its generated module, and how the
// page reads it back (tools/places/layout.ts writes it).
//
// The layout follows what the towns share, so that Brotli finds little left
// to do, and reads back with a few plain loops:
// - Places: each region of a country once. A town belongs to a place, so its
//   region and country are not written per town. The places of a country are
//   stored from south to north by their southernmost town.
// - Towns are stored place by place, inside a place from south to north.
//   Latitude and longitude are in hundredths of a degree, each written as
//   the step from the town before in its place; a place's first town steps
//   from the first town of the place before it in the same country, and a
//   country's first town from latitude -90 and longitude 0. So every
//   latitude step is zero or more; longitude steps are zigzagged.
// - Zones: each country's zones once, and for the towns of a country with
//   more than one, the position of the town's zone in its country's list.
// - Zone names, and most country names, are those of the zone guess table,
//   which the page holds anyway: only the other countries are written. Both
//   tables number them in order of first use, found again on reading.
// - The town that stands for a zone in that table (its most populous) is
//   written without its name and position (see standingTowns).
// - Every list of numbers is a digit column (see readDigits): each number
//   written with as many base-91 digits as the largest needs, the most
//   significant digits of all numbers first, so the long runs of zeros there
//   pack to almost nothing.
// - One line of text per town: the name, then each alternate name after a
//   bar; an alternate that is the name without its accents is left empty.
//   The text is decomposed, each accent a one-byte code after its letter and
//   the few other characters past Latin-1 one-byte codes too (see
//   normalize.ts): an accented name packs beside its plain spelling, and the
//   engine holds the text one byte a character and lower-cases it quickly.
// - An alternate name that holds the town's name holds "$" in its place
//   ("$ City", "Ciudad de $"), filled after the text is normalised.
// - The catalogue order is not written: it is the falling population, then
//   the root collation order of the names. Reading sorts by population and,
//   among towns of one population, by the normalised line (name first),
//   which the search needs anyway and which nearly always agrees with the
//   collation order; the few stretches where it does not are written out.

import { namePlaceholder, normalizeLines, uncoded, withoutMarkCodes } from './normalize';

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

/**
 * What the page holds already in its zone guess table, which the layout
 * refers to rather than repeats: the zones the towns are filed under, the
 * town that stands for each, and those towns' countries.
 */
export type SharedNames = {
  readonly zones: readonly string[];
  /** By shared zone: the town's name, and its latitude and longitude in hundredths of a degree. */
  readonly towns: readonly SharedTown[];
  readonly countries: readonly string[];
};

export type SharedTown = {
  readonly name: string;
  /** Its latitude and longitude in degrees, as the table writes them ("lat|lon"). */
  readonly position: string;
};

/** A shared town's latitude and longitude in hundredths of a degree. */
export function sharedPosition(town: SharedTown): [number, number] {
  const bar = town.position.indexOf('|');
  return [Math.round(Number(town.position.slice(0, bar)) * 100), Math.round(Number(town.position.slice(bar + 1)) * 100)];
}

/** The shared names of a zone guess table: its entries with a country, in table order. */
export function sharedNames(zoneGuessTable: string): SharedNames {
  const zones: string[] = [];
  const towns: SharedTown[] = [];
  const countries = new Set<string>();
  for (const line of zoneGuessTable.split('\n')) {
    // "zone|town|country|lat|lon"; an older name's line has no bar, a zone no town is filed under no country.
    const parts = line.split('|', 3);
    if (!parts[2]) continue;
    zones.push(parts[0]);
    towns.push({ name: parts[1], position: line.slice(parts[0].length + parts[1].length + parts[2].length + 3) });
    countries.add(parts[2]);
  }
  return { zones, towns, countries: [...countries] };
}

/**
 * The stored positions of the towns written without their name and
 * position, ascending: for each zone, its most populous town, when no other
 * town of the zone has as many people (a tie would be broken by the names,
 * which reading does not have yet) and the shared name is all Latin-1 (the
 * text's stand-ins are counted in order).
 */
export function standingTowns(population: Int32Array, sharedZone: Uint16Array, shared: SharedNames): number[] {
  const most = new Int32Array(shared.zones.length).fill(-1);
  const tied = new Uint8Array(shared.zones.length);
  for (let s = 0; s < population.length; s++) {
    const z = sharedZone[s];
    const best = most[z];
    if (best < 0 || population[s] > population[best]) {
      most[z] = s;
      tied[z] = 0;
    } else if (population[s] === population[best]) {
      tied[z] = 1;
    }
  }
  const standing: number[] = [];
  for (let z = 0; z < most.length; z++) {
    if (most[z] >= 0 && !tied[z] && !/[^\x00-\x7f\xa0-\xff]/.test(shared.towns[z].name)) standing.push(most[z]);
  }
  return standing.sort((a, b) => a - b);
}

/**
 * The generated module's texts, by export name. A country is numbered by
 * its place in the shared countries, the layout's own following them; a
 * zone by its place in the shared zones.
 */
export type CatalogueLayout = {
  /** The countries missing from the shared names, "\n"-joined. */
  readonly countryNames: string;
  /** Digit columns, by country: how many places and how many zones it has. */
  readonly countryPlaces: string;
  readonly countryZoneCounts: string;
  /** Digit column: each country's zones in turn, each the zigzagged step from the zone before. */
  readonly countryZones: string;
  /** Each place's region, "\n"-joined, in place order. */
  readonly placeRegions: string;
  /** Digit column: how many towns each place has. */
  readonly placeTowns: string;
  /**
   * One line per town in stored order: the name, then "|" and each alternate
   * name; decomposed, its marks and other characters past Latin-1 written as
   * codes (see normalize.ts). A standing town's line has no name.
   */
  readonly towns: string;
  /** The marks the towns text's mark codes stand for, in code order. */
  readonly marks: string;
  /** The characters past Latin-1 its wide codes stand for, in code order. */
  readonly wide: string;
  /** Digit columns, per town in stored order: population in thousands. */
  readonly population: string;
  /** For each town of a country with more than one zone, the position of its zone in its country's list. */
  readonly zoneColumn: string;
  /** Latitude steps, and zigzagged longitude steps, in hundredths of a degree; none for a standing town. */
  readonly latSteps: string;
  readonly lonSteps: string;
  /**
   * Stretches of the catalogue order that the sort gets wrong (JSON): each
   * how far past the one before it starts, then for each of its rows how far
   * from its start the sort put the row's town.
   */
  readonly orderFixes: string;
};

/** Digits run from "#" to "~", the backslash left out, so a column needs no escape in a string literal. */
export const digitBase = 91;
export const firstDigit = 35;
const backslash = 92;
/** Where a country's first town steps from, in hundredths of a degree: latitude steps are then never below zero. */
export const southPole = -9000;

/**
 * A digit column's `count` numbers. The column holds the most significant
 * digit of every number, then the next, and so on.
 */
export function readDigits(column: string, count: number): Int32Array {
  const values = new Int32Array(count);
  const width = count === 0 ? 0 : column.length / count;
  if (width % 1 !== 0) throw new Error(`places: a digit column does not hold ${count} numbers`);
  for (let at = 0; at < column.length; ) {
    for (let i = 0; i < count; i++, at++) {
      const code = column.charCodeAt(at);
      values[i] = values[i] * digitBase + code - (code > backslash ? firstDigit + 1 : firstDigit);
    }
  }
  return values;
}

/** A zigzagged number's value: 0, -1, 1, -2, ... */
export const unzigzag = (n: number): number => (n >>> 1) ^ -(n & 1);

/**
 * The catalogue read back. Towns stay in stored order; `order` gives the
 * stored position of each row in catalogue order. What only a town given out
 * needs is read from the texts when it is asked for, and not kept.
 */
export type CatalogueColumns = {
  /** Each catalogue row's stored position. */
  readonly order: Uint16Array;
  /**
   * Each town's line as normalizePieces gives it: the normalised name, then
   * "|" and each normalised alternate name (an empty one stands for the name).
   */
  readonly normalLines: readonly string[];
  /** Each town's place. */
  readonly place: Uint16Array;
  /** The normalised place texts (region, a space, country), by place, made on first use: only a place filter needs them. */
  readonly normalPlaces: () => readonly string[];
  /** A town's line as written (the codes put back), by stored position. */
  readonly line: (stored: number) => string;
  readonly region: (stored: number) => string;
  readonly country: (stored: number) => string;
  readonly timeZone: (stored: number) => string;
  /** Where a town lies: latitude and longitude in hundredths of a degree. */
  readonly position: (stored: number) => readonly [number, number];
  /** Thousands of people, by stored position. */
  readonly population: () => Int32Array;
};

/** A stored line (name, then alternates after bars) with the name put in place of each placeholder. */
export function withName(line: string): string {
  const bar = line.indexOf('|');
  return bar < 0 ? line : line.slice(0, bar + 1) + line.slice(bar + 1).replaceAll(namePlaceholder, line.slice(0, bar));
}

/** The largest population (thousands) the catalogue order takes among `count` towns. */
export const populationCeiling = (count: number): number => Math.floor(2 ** 30 / count) - 1;

/**
 * Stored positions in catalogue order: falling population, then the sorting
 * key (each town's normalised line, by code units), then the stored
 * position; then the listed fixes.
 *
 * This runs once, cold, so it keeps the work per town small: the engine's
 * own numeric sort orders the towns by population (one number per town,
 * its population and stored position), and only towns of one population
 * are then compared by their keys, each stretch sorted where it lies.
 * Those numbers count down from a ceiling, so no pass looks for the largest
 * population first, and stay small integers (below 2^30), which cold code
 * makes and reads without boxing each one: larger ones made this a third
 * slower in Chromium.
 */
export function catalogueOrder(
  population: Int32Array,
  keys: readonly string[],
  fixes: readonly (readonly number[])[],
): Uint16Array {
  const count = population.length;
  const ceiling = populationCeiling(count);
  const sortable = new Int32Array(count);
  for (let s = 0; s < count; s++) sortable[s] = (ceiling - population[s]) * count + s;
  sortable.sort();
  const order = new Uint16Array(count);
  const byKey = (x: number, y: number) => (keys[x] < keys[y] ? -1 : keys[x] > keys[y] ? 1 : x - y);
  let runStart = 0;
  let runPopulation = -1;
  for (let r = 0; r <= count; r++) {
    const s = r < count ? sortable[r] % count : 0;
    const people = r < count ? population[s] : -1;
    if (people !== runPopulation) {
      if (r - runStart > 1) order.subarray(runStart, r).sort(byKey);
      runStart = r;
      runPopulation = people;
    }
    if (r < count) order[r] = s;
  }
  // Each fix: how far past the fix before its stretch starts, then for each
  // row of the stretch, where the sort put its town, from the stretch's start.
  const sorted = order.slice();
  let at = 0;
  for (const [past, ...from] of fixes) {
    at += past;
    from.forEach((offset, k) => (order[at + k] = sorted[at + offset]));
  }
  return order;
}

/** The number at `index` of a digit column of `count` numbers. */
function digitsAt(column: string, count: number, index: number): number {
  let value = 0;
  for (let at = index; at < column.length; at += count) {
    const code = column.charCodeAt(at);
    value = value * digitBase + code - (code > backslash ? firstDigit + 1 : firstDigit);
  }
  return value;
}

/** How many of the ascending `values` are below `value`. */
function countBelow(values: readonly number[], value: number): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (values[mid] < value) low = mid + 1;
    else high = mid;
  }
  return low;
}

/** The generated module's texts as columns; `shared` is what the zone guess table holds. */
export function readCatalogue(layout: CatalogueLayout, shared: SharedNames): CatalogueColumns {
  const listed = [...shared.countries, ...(layout.countryNames === '' ? [] : layout.countryNames.split('\n'))];
  const countryPlaces = readDigits(layout.countryPlaces, listed.length);
  const countryZoneCounts = readDigits(layout.countryZoneCounts, listed.length);
  let placeCount = 0;
  let zoneCount = 0;
  for (let country = 0; country < listed.length; country++) {
    placeCount += countryPlaces[country];
    zoneCount += countryZoneCounts[country];
  }
  // Each zone steps from the one before: the zone guess table lists a country's zones together.
  const countryZones = readDigits(layout.countryZones, zoneCount);
  for (let k = 0, zone = 0; k < zoneCount; k++) countryZones[k] = zone += unzigzag(countryZones[k]);
  const placeTowns = readDigits(layout.placeTowns, placeCount);
  let count = 0;
  let zonedTowns = 0;
  for (let country = 0, p = 0; country < listed.length; country++) {
    for (const end = p + countryPlaces[country]; p < end; p++) {
      count += placeTowns[p];
      if (countryZoneCounts[country] > 1) zonedTowns += placeTowns[p];
    }
  }
  const population = readDigits(layout.population, count);
  const zoneColumn = readDigits(layout.zoneColumn, zonedTowns);

  const place = new Uint16Array(count);
  const sharedZone = new Uint16Array(count);
  const listedCountry = new Uint8Array(placeCount);
  // Where a town's position steps from: the first town of each place, the first place of each country.
  const placeStart = new Uint16Array(placeCount);
  const countryStart = new Uint16Array(listed.length);
  // Filled a place and a country at a time where it can be: the page runs
  // this once, cold, where every step per town counts.
  for (let country = 0, p = 0, s = 0, zonesAt = 0, zoned = 0; country < listed.length; country++) {
    const first = s;
    countryStart[country] = p;
    for (const end = p + countryPlaces[country]; p < end; p++) {
      listedCountry[p] = country;
      placeStart[p] = s;
      place.fill(p, s, (s += placeTowns[p]));
    }
    if (countryZoneCounts[country] > 1) {
      for (let t = first; t < s; t++) sharedZone[t] = countryZones[zonesAt + zoneColumn[zoned++]];
    } else {
      sharedZone.fill(countryZones[zonesAt], first, s);
    }
    zonesAt += countryZoneCounts[country];
  }

  const standing = standingTowns(population, sharedZone, shared);
  const stands = (stored: number): boolean => standing[countBelow(standing, stored)] === stored;
  const steps = count - standing.length;
  // Only the towns given out need a position: each is found from its
  // country's start, through the first town of each place before its own,
  // then the towns of its place up to it. They are met in stored order, so
  // the standing towns passed are counted as the walk goes.
  const position = (stored: number): readonly [number, number] => {
    const p = place[stored];
    const first = countryStart[listedCountry[p]];
    let lat = southPole;
    let lon = 0;
    for (let q = first, passed = countBelow(standing, placeStart[first]); q <= p; q++) {
      for (let s = placeStart[q], last = q < p ? s : stored; s <= last; s++) {
        while (standing[passed] < s) passed++;
        if (standing[passed] === s) {
          [lat, lon] = sharedPosition(shared.towns[sharedZone[s]]);
        } else {
          lat += digitsAt(layout.latSteps, steps, s - passed);
          lon += unzigzag(digitsAt(layout.lonSteps, steps, s - passed));
        }
      }
    }
    return [lat, lon];
  };

  // The whole text is normalised in one pass, not line by line. The standing
  // towns' names are normalised in a pass of their own, and each then goes
  // in front of its town's line: they are cut from the zone guess table,
  // which holds characters past Latin-1, so the engine holds them two bytes
  // a character; joined to the towns text they would make it copy,
  // normalise and keep every line two bytes a character too.
  const normalLines = normalizeLines(withoutMarkCodes(layout.towns), layout.wide);
  if (standing.length > 0) {
    const standingNames = normalizeLines(standing.map((s) => shared.towns[sharedZone[s]].name).join('\n'));
    for (let k = 0; k < standing.length; k++) normalLines[standing[k]] = standingNames[k] + normalLines[standing[k]];
  }
  const order = catalogueOrder(population, normalLines, JSON.parse(layout.orderFixes));

  let regions: string[] | undefined;
  let places: string[] | undefined;
  const normalPlaces = () => {
    if (places) return places;
    const normalCountries = normalizeLines(listed.join('\n'));
    places = normalizeLines(layout.placeRegions).map((region, p) => {
      const country = normalCountries[listedCountry[p]];
      return region === '' ? country : country === '' ? region : `${region} ${country}`;
    });
    return places;
  };
  // A town's line as written, made when a town is given out: where each
  // line starts is found on first use, and a line's codes put back when it
  // is asked for.
  let lineStarts: Uint32Array | undefined;
  const line = (stored: number): string => {
    if (!lineStarts) {
      lineStarts = new Uint32Array(count + 1);
      for (let s = 1, at = 0; s <= count; s++) lineStarts[s] = at = layout.towns.indexOf('\n', at) + 1 || layout.towns.length + 1;
    }
    const raw = layout.towns.slice(lineStarts[stored], lineStarts[stored + 1] - 1);
    const text = stands(stored) ? shared.towns[sharedZone[stored]].name + raw : raw.includes(namePlaceholder) ? withName(raw) : raw;
    return uncoded(text, layout.marks, layout.wide);
  };

  return {
    order,
    normalLines,
    place,
    normalPlaces,
    line,
    region: (stored) => (regions ??= layout.placeRegions.split('\n'))[place[stored]],
    country: (stored) => listed[listedCountry[place[stored]]],
    timeZone: (stored) => shared.zones[sharedZone[stored]],
    position,
    population: () => readDigits(layout.population, count),
  };
}
