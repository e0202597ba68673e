// The page's services over the browser's own platform, for the tests to call:
// town search (the catalogue chunk), saving a file as a download, and the
// Storage Manager's answers.
import { importCatalogue, makeKeeping, makeSaveFile, makeSunsetServices, pageSaveHost } from '../../app/wiring';
import { openStore } from '../../keeping/store';

const store = openStore(undefined, { channel: null });
const sunset = makeSunsetServices({ store, guess: () => null, importCatalogue, now: () => Date.now() });
const saveFile = makeSaveFile(pageSaveHost());
const keeping = makeKeeping(navigator.storage);

Object.assign(window, {
  wiringHarness: {
    search: (text: string) => sunset.search(text),
    saveFile: async (name: string, text: string) => (await saveFile(name, text)) ?? 'nothing',
    keeping: async () => ({ where: keeping.where, persisted: await keeping.persisted(), persist: await keeping.persist() }),
  },
});
document.documentElement.dataset.ready = 'true';
