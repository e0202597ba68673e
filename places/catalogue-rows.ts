// The catalogue read back as its three tables of rows, for checks and tools.
// Apart from the reading, so that the page's chunk does without it and a
// build that loads both shares nothing between them but the catalogue.

import type { CatalogueColumns, CatalogueRow, CatalogueTables } from './catalogue-layout';

/** The name without its accents: what an empty alternate stands for. */
export const withoutMarks = (name: string): string => name.normalize('NFD').replace(/\p{M}+/gu, '');

/** The columns as the catalogue's three tables, countries and zones numbered in order of first use. */
export function tablesOf(c: CatalogueColumns): CatalogueTables {
  const countries = new Map<string, number>();
  const zones = new Map<string, number>();
  const numberOf = (numbers: Map<string, number>, name: string): number => {
    if (!numbers.has(name)) numbers.set(name, numbers.size);
    return numbers.get(name)!;
  };
  const population = c.population();
  const rows = Array.from(c.order, (s): CatalogueRow => {
    const [name, ...alternates] = c.line(s).split('|');
    const plain = withoutMarks(name);
    const [lat, lon] = c.position(s);
    return {
      name,
      alternates: alternates.map((alternate) => (alternate === '' ? plain : alternate)).join('|'),
      region: c.region(s),
      country: numberOf(countries, c.country(s)),
      lat: lat / 100,
      lon: lon / 100,
      zone: numberOf(zones, c.timeZone(s)),
      population: population[s],
    };
  });
  return { countries: [...countries.keys()], zones: [...zones.keys()], rows };
}
