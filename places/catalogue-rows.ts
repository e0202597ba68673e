// The catalogue read back as its three tables of rows, for checks and tools.
// Apart from the reading, so that the page's chunk does without it and a
// build that loads both shares nothing between them but the catalogue.

import type { CatalogueColumns, CatalogueRow, CatalogueTables } from './catalogue-layout';

/** The name without its accents: what an empty alternate stands for. */
export const withoutMarks = (name: string): string => name.normalize('NFD').replace(/\p{M}+/gu, '');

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
      lat: c.positions().lat[s] / 100,
      lon: c.positions().lon[s] / 100,
      zone: c.zone[s],
      population: c.population[s],
    };
  });
  return { countries: c.countries, zones: c.zones, rows };
}
