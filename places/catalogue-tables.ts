// The catalogue as its three tables of rows, for checks and tools: the page
// needs none of it, so it stays out of the catalogue's chunk.

import { catalogueColumns } from './catalogue';
import type { CatalogueTables } from './catalogue-layout';
import { tablesOf } from './catalogue-rows';

let tables: CatalogueTables | undefined;

export function catalogueTables(): CatalogueTables {
  tables ??= tablesOf(catalogueColumns());
  return tables;
}
