// The page's start: the services built over the device's store, the page shell mounted.

import { mount } from 'svelte';
import { identityForViews } from '../keeping/identity';
import { roseWorker } from '../keeping/rose-reading';
import { openStore } from '../keeping/store';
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
 * Starts the page: builds the services over the device's store and mounts the
 * page shell on the document's #app element. Runs once per page.
 */
export function start(doc: Pick<Document, 'getElementById'> = document): void {
  const target = doc.getElementById('app');
  // Nothing is opened or shown on a page that has nowhere to show it.
  if (!target) throw new Error('index.html has no #app element');

  const zone = readDeviceZone();
  const store = openStore(undefined, { roseWorker });
  // A saved garden's rose asks for the whole log as soon as the page shell
  // has read the gardener; the read starts now, beside that one.
  store.readLogAhead();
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
}
