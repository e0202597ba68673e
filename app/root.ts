// The page's start: the services built over the device's store, the page shell mounted.

import { mount } from 'svelte';
import { identityForViews } from '../keeping/identity';
import { roseWorker } from '../keeping/rose-reading';
import type { Database } from '../keeping/database';
import { openStore, type Store } from '../keeping/store';
import { guessTown } from '../places/zone-guess';
import { letterText } from './letter-text';
import Shell from './Shell.svelte';
import { pageClock } from './clock';
import { makeUpdateCheck } from './update';
import {
  importCatalogue,
  makeKeeping,
  makeSaveFile,
  makeSunsetServices,
  makeWiring,
  pageSaveHost,
  readDeviceZone,
} from './wiring';

/**
 * The store, its reads for the first view started at once: the gardener, which
 * the page shell reads first (its first load takes this read), then the whole
 * log, which a saved garden's rose asks for as soon as the gardener is read.
 * The gardener goes first, so its small answer is not queued behind the log's.
 */
export function readingAhead(store: Store): Store {
  let gardener: ReturnType<Store['loadGardener']> | null = store.loadGardener();
  // Its failure belongs to the load that takes it, not to the page.
  gardener.catch(() => {});
  store.readLogAhead();
  return {
    ...store,
    loadGardener() {
      const ahead = gardener;
      gardener = null;
      return ahead ?? store.loadGardener();
    },
  };
}

/**
 * Performance marks of the page's start, for a profile or a benchmark: the
 * program runs (every module of it evaluated); the page shell is on the page.
 */
export const PROGRAM_RUNS = 'page: program runs';
export const SHELL_MOUNTED = 'page: shell mounted';

/**
 * Starts the page: builds the services over the device's store and mounts the
 * page shell on the document's #app element. Runs once per page. `opening`:
 * the database, when the page's entry has already asked for it.
 */
export function start(doc: Pick<Document, 'getElementById'> = document, opening?: Promise<Database>): void {
  const target = doc.getElementById('app');
  // Nothing is opened or shown on a page that has nowhere to show it.
  if (!target) throw new Error('index.html has no #app element');
  performance.mark(PROGRAM_RUNS);

  const zone = readDeviceZone();
  const store = readingAhead(openStore(undefined, { roseWorker, opening }));
  const guess = guessTown(zone);
  const now = pageClock(() => Date.now());

  const sunset = makeSunsetServices({ store, guess, importCatalogue, now });
  const rose = makeWiring({
    store,
    deviceZone: zone,
    identity: identityForViews(store),
    now,
    keeping: makeKeeping(globalThis.navigator?.storage),
    storage: globalThis.navigator?.storage,
    saveFile: makeSaveFile(pageSaveHost()),
  });
  const update = makeUpdateCheck();

  mount(Shell, {
    target,
    props: {
      letter: letterText,
      sunset,
      rose,
      updateReady: update.updateReady,
      onrefresh: (reload = true) => void update.refresh(reload),
    },
  });
  performance.mark(SHELL_MOUNTED);
}
