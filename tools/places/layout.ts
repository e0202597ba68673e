// Lays the town catalogue's tables out as the generated module's texts, the
// way places/catalogue-layout.ts reads them back (that file says why).

import {
  catalogueOrder,
  readCatalogue,
  tablesOf,
  withoutMarks,
  type CatalogueLayout,
  type CatalogueRow,
  type CatalogueTables,
} from '../../places/catalogue-layout';
import { normalizePieces, wideStandIn } from '../../places/normalize';

const byCodeUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const hundredths = (degrees: number) => Math.round(degrees * 100);

/** The town's line: its name, then its alternate names, the one that is the name without accents left empty. */
function line(r: CatalogueRow): string {
  if (r.alternates === '') return r.name;
  const plain = withoutMarks(r.name);
  return [r.name, ...r.alternates.split('|').map((a) => (a === plain ? '' : a))].join('|');
}

/** The tables as the generated module's texts. Throws when reading them back would not give the same tables. */
export function layCatalogue(tables: CatalogueTables): CatalogueLayout {
  const { countries, zones, rows } = tables;
  const regionsOf = countries.map(() => new Set<string>());
  for (const r of rows) regionsOf[r.country].add(r.region);
  const placeRegions: string[] = [];
  const placeIndex = new Map<string, number>();
  const countryPlaces = regionsOf.map((regions, country) => {
    for (const region of [...regions].sort(byCodeUnits)) {
      placeIndex.set(`${country}|${region}`, placeRegions.length);
      placeRegions.push(region);
    }
    return regions.size;
  });

  const townsOf = placeRegions.map((): number[] => []);
  rows.forEach((r, i) => townsOf[placeIndex.get(`${r.country}|${r.region}`)!].push(i));
  for (const towns of townsOf) towns.sort((a, b) => rows[a].lat - rows[b].lat || a - b);
  const stored = townsOf.flat();

  const latSteps: number[] = [];
  const lonSteps: number[] = [];
  const countryZones = countries.map((): number[] => []);
  const zoneColumn: number[] = [];
  for (let country = 0, place = 0; country < countries.length; country++) {
    let first = [0, 0];
    for (const end = place + countryPlaces[country]; place < end; place++) {
      let before = first;
      for (const [k, i] of townsOf[place].entries()) {
        const here = [hundredths(rows[i].lat), hundredths(rows[i].lon)];
        latSteps.push(here[0] - before[0]);
        lonSteps.push(here[1] - before[1]);
        if (k === 0) first = here;
        before = here;
        const list = countryZones[country];
        if (!list.includes(rows[i].zone)) list.push(rows[i].zone);
        const position = list.indexOf(rows[i].zone);
        zoneColumn.push(k === 0 ? position : rows[i].zone === rows[townsOf[place][k - 1]].zone ? 0 : position + 1);
      }
    }
  }

  // An empty piece of the normalised text must stand for the name.
  const blank = rows.find((r) => r.alternates !== '' && normalizePieces(r.alternates).split('|').includes(''));
  if (blank) throw new Error(`places: an alternate name of ${blank.name} has no letter or digit`);

  // The stretches where the reading's sort errs are written out.
  const text = stored.map((i) => line(rows[i])).join('\n');
  if (text.includes(wideStandIn)) throw new Error('places: a town name holds the stand-in character');
  const townsWide = text.replace(/[\x00-\xff]+/g, '');
  const towns = text.replace(/[^\x00-\xff]/g, wideStandIn);
  const population = stored.map((i) => rows[i].population);
  const keys = normalizePieces(towns, townsWide).split('\n');
  const sorted = catalogueOrder(Int32Array.from(population), keys, []);
  const storedAt = new Map(stored.map((i, s) => [i, s]));
  const orderFixes: number[][] = [];
  for (let r = 0; r < rows.length; r++) {
    if (sorted[r] === storedAt.get(r)) continue;
    let end = r + 1;
    while (end < rows.length && sorted[end] !== storedAt.get(end)) end++;
    orderFixes.push([r, ...rows.slice(r, end).map((_, k) => storedAt.get(r + k)!)]);
    r = end;
  }

  const json = (values: unknown) => JSON.stringify(values);
  // The texts first, then the numbers: of the orders tried, Brotli packs this one smallest.
  const layout: CatalogueLayout = {
    towns,
    townsWide,
    placeRegions: placeRegions.join('\n'),
    countryNames: countries.join('\n'),
    zoneNames: zones.join('\n'),
    countryZones: json(countryZones),
    countryPlaces: json(countryPlaces),
    placeTowns: json(townsOf.map((towns) => towns.length)),
    population: json(population),
    zoneColumn: json(zoneColumn),
    latSteps: json(latSteps),
    lonSteps: json(lonSteps),
    orderFixes: json(orderFixes),
  };

  const back = tablesOf(readCatalogue(layout));
  const differs = rows.findIndex((r, i) => JSON.stringify(r) !== JSON.stringify(back.rows[i]));
  if (differs >= 0 || back.rows.length !== rows.length || json(back.countries) !== json(countries) || json(back.zones) !== json(zones)) {
    throw new Error(`places: the laid-out catalogue reads back differently at row ${differs + 1}`);
  }
  return layout;
}
