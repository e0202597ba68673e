// Loads the town catalogue on the first search. The catalogue is its own
// chunk of the page; the importer is the page's dynamic import of it, e.g.
//
//   const search = catalogueLoader(() => import('./catalogue'));
//
// Searches made while the load runs wait for that same load. A failed load
// is forgotten and its failure goes to the searches that waited for it; the
// next search starts a fresh load.

import type { Town } from '../model/records';

/** What the page needs of the loaded catalogue module. */
export type CatalogueModule = {
  readonly searchTowns: (text: string, limit?: number) => readonly Town[];
};

export type CatalogueSearch = (text: string) => Promise<readonly Town[]>;

export function catalogueLoader(importer: () => Promise<CatalogueModule>): CatalogueSearch {
  let loading: Promise<CatalogueModule> | undefined;

  const load = (): Promise<CatalogueModule> => {
    if (!loading) {
      // A promise either way, even if the importer throws at once.
      const attempt = new Promise<CatalogueModule>((resolve) => resolve(importer()));
      loading = attempt;
      attempt.catch(() => {
        // Forget only this attempt, so the next search tries again.
        if (loading === attempt) loading = undefined;
      });
    }
    return loading;
  };

  return async (text: string) => {
    const catalogue = await load();
    return catalogue.searchTowns(text);
  };
}
