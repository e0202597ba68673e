// The town search as the page makes it: the catalogue is a chunk of its own,
// loaded through the shared loader on the first search. The zone guess is
// here too, to show that it needs no catalogue.
import { catalogueLoader } from '../../places/load-catalogue';
import { guessTown } from '../../places/zone-guess';

const search = catalogueLoader(() => import('../../places/catalogue'));

Object.assign(window, {
  placesHarness: {
    /** Names of the towns found, or the failure's message. */
    search: (text: string) =>
      search(text).then(
        (towns) => ({ towns: towns.map((t) => `${t.name}, ${t.country}`) }),
        (error: unknown) => ({ error: String(error) }),
      ),
    guess: (zone: string) => guessTown(zone),
    /** The catalogue's tables and every town as this engine reads them, as JSON. */
    read: () =>
      // The rows are made from the loaded catalogue, so the build keeps the catalogue one chunk.
      Promise.all([import('../../places/catalogue-rows'), import('../../places/catalogue')]).then(([{ tablesOf }, { allTowns, catalogueColumns }]) =>
        JSON.stringify({ tables: tablesOf(catalogueColumns()), towns: allTowns() }),
      ),
  },
});
document.documentElement.dataset.ready = 'true';
