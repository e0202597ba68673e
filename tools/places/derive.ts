// Derives the town catalogue and the zone guess table from the source data in
// places/data, and writes them as the generated modules
// places/catalogue-data.ts and places/zone-guess-data.ts.
//
//   npx tsx tools/places/derive.ts          write the generated modules
//   npx tsx tools/places/derive.ts --check  fail when they are out of date

import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { corrections, type Correction } from './corrections';
import { zoneAliases, zonesWithoutTowns } from './zones';
import { sharedNames, type CatalogueRow, type CatalogueTables as Catalogue } from '../../places/catalogue-layout';
import { layCatalogue } from './layout';

/** One populated place as the reduced Natural Earth file holds it. */
export type SourcePlace = {
  readonly NAME: string;
  readonly NAMEASCII: string | null;
  readonly NAMEALT: string | null;
  readonly NAMEPAR: string | null;
  readonly ADM1NAME: string | null;
  readonly ADM0NAME: string;
  readonly ISO_A2: string;
  readonly LATITUDE: number;
  readonly LONGITUDE: number;
  readonly POP_MAX: number;
} & { readonly [field in (typeof languageFields)[number]]: string | null };

/** Names in the Latin-script languages, in the order they join the alternate names. */
export const languageFields = [
  'NAME_EN',
  'NAME_DE',
  'NAME_ES',
  'NAME_FR',
  'NAME_PT',
  'NAME_HU',
  'NAME_ID',
  'NAME_IT',
  'NAME_NL',
  'NAME_PL',
  'NAME_SV',
  'NAME_TR',
  'NAME_VI',
] as const;

export type ZoneTabEntry = {
  readonly code: string;
  readonly zone: string;
  readonly lat: number;
  readonly lon: number;
};

// The derived tables have the shape the page's catalogue decodes into.
export type { CatalogueRow, Catalogue };

export type ZoneGuessEntry = {
  readonly name: string;
  readonly country: string;
  readonly lat: number;
  readonly lon: number;
};

export type ZoneGuesses = {
  /** Groups 1 and 2: one entry per zone of zone.tab, in zone.tab's order. */
  readonly entries: readonly (readonly [zone: string, entry: ZoneGuessEntry])[];
  /** Group 3: older zone names and the current name whose entry they share. */
  readonly aliases: readonly (readonly [older: string, current: string])[];
};

/**
 * Rounds to two decimals, half away from zero, on the decimal digits the
 * source writes (31.715 gives 31.72, although the nearest double lies just
 * below it), and never gives -0.
 */
export function round2(value: number): number {
  const text = Math.abs(value).toString();
  if (text.includes('e')) return Math.abs(value) < 1 ? 0 : Number(value.toFixed(2)) + 0;
  const [whole, fraction = ''] = text.split('.');
  let hundredths = Number(whole) * 100 + Number(fraction.padEnd(2, '0').slice(0, 2));
  if (fraction.length > 2 && fraction[2] >= '5') hundredths += 1;
  const rounded = hundredths / 100;
  return value < 0 && rounded !== 0 ? -rounded : rounded;
}

export function parseSource(text: string): SourcePlace[] {
  const places: unknown = JSON.parse(text);
  if (!Array.isArray(places)) throw new Error('places: the source is not a list of places');
  return places as SourcePlace[];
}

/** zone.tab coordinates: ISO 6709 sign-degrees-minutes[-seconds], latitude then longitude. */
function parseCoordinates(text: string): [number, number] {
  const m = /^([+-])(\d{2})(\d{2})(\d{2})?([+-])(\d{3})(\d{2})(\d{2})?$/.exec(text);
  if (!m) throw new Error(`places: bad zone.tab coordinates ${text}`);
  const part = (sign: string, d: string, mi: string, s: string | undefined) =>
    (sign === '-' ? -1 : 1) * (Number(d) + Number(mi) / 60 + Number(s ?? '0') / 3600);
  return [part(m[1], m[2], m[3], m[4]), part(m[5], m[6], m[7], m[8])];
}

export function parseZoneTab(text: string): ZoneTabEntry[] {
  const entries: ZoneTabEntry[] = [];
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [code, coordinates, zone] = line.split('\t');
    const [lat, lon] = parseCoordinates(coordinates);
    entries.push({ code, zone, lat, lon });
  }
  return entries;
}

const radians = Math.PI / 180;

/** Central angle between two points on the sphere (haversine), enough to compare distances. */
function angle(lat1: number, lon1: number, lat2: number, lon2: number): number {
  const dLat = (lat2 - lat1) * radians;
  const dLon = (lon2 - lon1) * radians;
  const h =
    Math.sin(dLat / 2) ** 2 + Math.cos(lat1 * radians) * Math.cos(lat2 * radians) * Math.sin(dLon / 2) ** 2;
  return 2 * Math.asin(Math.min(1, Math.sqrt(h)));
}

/** The zones a town may be filed under, by country code; "" holds them all. */
function zoneCandidates(zoneTab: readonly ZoneTabEntry[]): Map<string, ZoneTabEntry[]> {
  const byCode = new Map<string, ZoneTabEntry[]>([['', []]]);
  for (const z of zoneTab) {
    if (zonesWithoutTowns.includes(z.zone)) continue;
    byCode.get('')!.push(z);
    byCode.set(z.code, [...(byCode.get(z.code) ?? []), z]);
  }
  return byCode;
}

function nearestZone(place: SourcePlace, candidates: Map<string, ZoneTabEntry[]>): string {
  let best: ZoneTabEntry | undefined;
  let bestAngle = Infinity;
  for (const z of candidates.get(place.ISO_A2) ?? candidates.get('')!) {
    const a = angle(place.LATITUDE, place.LONGITUDE, z.lat, z.lon);
    if (a < bestAngle) {
      best = z;
      bestAngle = a;
    }
  }
  if (!best) throw new Error('places: zone.tab is empty');
  return best.zone;
}

function alternateNames(place: SourcePlace, name: string): string {
  const candidates = [
    place.NAMEASCII,
    ...(place.NAMEALT ?? '').split('|'),
    place.NAMEPAR,
    ...languageFields.map((field) => place[field]),
  ];
  const kept: string[] = [];
  for (const candidate of candidates) {
    const text = (candidate ?? '').trim();
    if (text !== '' && text !== name && !kept.includes(text)) kept.push(text);
  }
  return kept.join('|');
}

function matches(place: SourcePlace, c: Correction): boolean {
  return place.NAME === c.match.name && place.ISO_A2 === c.match.country && place.ADM1NAME === c.match.region;
}

/** Which source place (by index) each correction applies to; each must match exactly one. */
export function correctionTargets(places: readonly SourcePlace[]): Map<number, Correction> {
  const targets = new Map<number, Correction>();
  for (const c of corrections) {
    const found = places.flatMap((p, i) => (matches(p, c) ? [i] : []));
    if (found.length !== 1) {
      throw new Error(`places: the correction for ${c.match.name} matches ${found.length} places`);
    }
    targets.set(found[0], c);
  }
  return targets;
}

export function deriveCatalogue(places: readonly SourcePlace[], zoneTab: readonly ZoneTabEntry[]): Catalogue {
  const targets = correctionTargets(places);
  const candidates = zoneCandidates(zoneTab);
  const draft = places.map((place, i) => {
    const c = targets.get(i);
    const name = (c?.name ?? place.NAME).trim();
    const region = (place.ADM1NAME ?? '').trim();
    return {
      name,
      alternates: alternateNames(place, name),
      region: region === name ? '' : region,
      country: place.ADM0NAME.trim(),
      lat: round2(place.LATITUDE),
      lon: round2(place.LONGITUDE),
      zone: c?.zone ?? nearestZone(place, candidates),
      population: Math.max(0, Math.round(place.POP_MAX / 1000)) + 0,
    };
  });

  // Population first, then the root collation order of names; the sort is
  // stable, so places that still tie keep their source order.
  const collator = new Intl.Collator('en');
  const ordered = draft
    .map((row, i) => ({ row, i }))
    .sort((a, b) => b.row.population - a.row.population || collator.compare(a.row.name, b.row.name) || a.i - b.i)
    .map(({ row }) => row);

  // Countries and zones are numbered in order of first use.
  const countries: string[] = [];
  const zones: string[] = [];
  const countryIndex = new Map<string, number>();
  const zoneIndex = new Map<string, number>();
  const indexOf = (list: string[], index: Map<string, number>, value: string) => {
    let at = index.get(value);
    if (at === undefined) {
      at = list.length;
      list.push(value);
      index.set(value, at);
    }
    return at;
  };
  const rows = ordered.map(
    (r): CatalogueRow => ({
      ...r,
      country: indexOf(countries, countryIndex, r.country),
      zone: indexOf(zones, zoneIndex, r.zone),
    }),
  );
  const catalogue = { countries, zones, rows };
  checkCatalogue(catalogue);
  return catalogue;
}

/** Stops the derivation when the catalogue breaks a rule the search or the encoding relies on. */
function checkCatalogue({ countries, rows }: Catalogue): void {
  const seen = new Set<string>();
  for (const r of rows) {
    if (r.name === '' || /[,|\n]/.test(r.name)) throw new Error(`places: bad town name ${JSON.stringify(r.name)}`);
    if (/\n/.test(r.alternates + r.region) || r.alternates.split('|').includes('') !== (r.alternates === '')) {
      throw new Error(`places: bad alternate names or region for ${r.name}`);
    }
    const key = `${r.name}|${r.lat}|${r.lon}`;
    if (seen.has(key)) throw new Error(`places: two towns share ${key}`);
    seen.add(key);
  }
  if (countries.some((c) => c === '' || /[|\n]/.test(c))) throw new Error('places: bad country name');
}

export function deriveZoneGuesses(catalogue: Catalogue, zoneTab: readonly ZoneTabEntry[]): ZoneGuesses {
  const byZone = new Map<string, ZoneGuessEntry>();
  for (const row of catalogue.rows) {
    const zone = catalogue.zones[row.zone];
    if (!byZone.has(zone)) {
      byZone.set(zone, { name: row.name, country: catalogue.countries[row.country], lat: row.lat, lon: row.lon });
    }
  }
  const entries: [string, ZoneGuessEntry][] = [];
  for (const z of zoneTab) {
    const fromTown = byZone.get(z.zone);
    const unused = zonesWithoutTowns.includes(z.zone);
    if (fromTown && unused) throw new Error(`places: ${z.zone} is listed as unused but a town uses it`);
    if (!fromTown && !unused) throw new Error(`places: no town uses ${z.zone}`);
    const lastPart = z.zone.slice(z.zone.lastIndexOf('/') + 1).replaceAll('_', ' ');
    entries.push([z.zone, fromTown ?? { name: lastPart, country: '', lat: round2(z.lat), lon: round2(z.lon) }]);
  }
  for (const zone of byZone.keys()) {
    if (!zoneTab.some((z) => z.zone === zone)) throw new Error(`places: ${zone} is not in zone.tab`);
  }
  for (const [older, current] of zoneAliases) {
    if (!entries.some(([zone]) => zone === current)) throw new Error(`places: ${older} points at unknown ${current}`);
  }
  return { entries, aliases: zoneAliases };
}

// ---------------------------------------------------------------------------
// The generated modules

const banner = '// Generated by tools/places/derive.ts from places/data; do not edit.\n';

/** The catalogue as the texts of tools/places/layout.ts, one export each; it leaves out the names the zone guess table given holds. */
export function renderCatalogueModule(catalogue: Catalogue, zoneGuessTable: string): string {
  const layout = layCatalogue(catalogue, sharedNames(zoneGuessTable));
  return banner + Object.entries(layout).map(([name, text]) => `export const ${name} = ${JSON.stringify(text)};\n`).join('');
}

/** The zone guess table's text: one line per zone, "zone|town|country|lat|lon"; aliases as "older=current". */
export function zoneGuessText(guesses: ZoneGuesses): string {
  return [
    ...guesses.entries.map(([zone, e]) => [zone, e.name, e.country, e.lat, e.lon].join('|')),
    ...guesses.aliases.map(([older, current]) => `${older}=${current}`),
  ].join('\n');
}

export function renderZoneGuessModule(zoneGuessTable: string): string {
  return banner + `export const zoneGuessTable = ${JSON.stringify(zoneGuessTable)};\n`;
}

// ---------------------------------------------------------------------------

const root = fileURLToPath(new URL('../../', import.meta.url));
export const sourcePath = `${root}places/data/ne_10m_populated_places_5.0.0.json`;
export const zoneTabPath = `${root}places/data/zone.tab`;
export const catalogueModulePath = `${root}places/catalogue-data.ts`;
export const zoneGuessModulePath = `${root}places/zone-guess-data.ts`;

export function loadSources(): { places: SourcePlace[]; zoneTab: ZoneTabEntry[] } {
  return {
    places: parseSource(readFileSync(sourcePath, 'utf8')),
    zoneTab: parseZoneTab(readFileSync(zoneTabPath, 'utf8')),
  };
}

/** The generated modules, by path, as the sources give them now. */
export function generate(): Map<string, string> {
  const { places, zoneTab } = loadSources();
  const catalogue = deriveCatalogue(places, zoneTab);
  const zoneGuessTable = zoneGuessText(deriveZoneGuesses(catalogue, zoneTab));
  return new Map([
    [catalogueModulePath, renderCatalogueModule(catalogue, zoneGuessTable)],
    [zoneGuessModulePath, renderZoneGuessModule(zoneGuessTable)],
  ]);
}

function main(args: readonly string[]): number {
  const check = args.includes('--check');
  let stale = 0;
  for (const [path, text] of generate()) {
    if (check) {
      let current = '';
      try {
        current = readFileSync(path, 'utf8');
      } catch {
        // a missing file is out of date
      }
      if (current !== text) {
        console.error(`places: ${path} is out of date; run npx tsx tools/places/derive.ts`);
        stale++;
      }
    } else {
      writeFileSync(path, text);
      console.log(`places: wrote ${path} (${Buffer.byteLength(text)} bytes)`);
    }
  }
  return stale === 0 ? 0 : 1;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  process.exitCode = main(process.argv.slice(2));
}
