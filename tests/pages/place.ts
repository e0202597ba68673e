// The page shell over the device's real store and town catalogue, without a
// gardener, so the town choice, the sun area and the chair can be played on
// their own. "?guess=none" gives no zone guess; "?search=held" answers every
// search only when the test calls placeHarness.release(index, towns) or
// placeHarness.fail(index). "?save=fail" makes every save of the town fail.
import '../../page/style.css';
import { mount } from 'svelte';
import Shell from '../../app/Shell.svelte';
import { importCatalogue, makeSunsetServices } from '../../app/wiring';
import { openStore } from '../../keeping/store';
import type { Town } from '../../model/records';
import { guessTown } from '../../places/zone-guess';

const query = new URLSearchParams(location.search);
const store = openStore();
const guess = query.get('guess') === 'none' ? null : guessTown(Intl.DateTimeFormat().resolvedOptions().timeZone);
const real = makeSunsetServices({ store, guess: () => guess, importCatalogue, now: () => Date.now() });

type Held = { text: string; release: (towns: readonly Town[]) => void; fail: (error: Error) => void };
const held: Held[] = [];
const heldSearch = (text: string) =>
  new Promise<readonly Town[]>((release, fail) => held.push({ text, release, fail }));

const failingSave = () => Promise.reject(new Error('the disk is full'));

const sunset = {
  ...real,
  ...(query.get('search') === 'held' ? { search: heldSearch } : {}),
  ...(query.get('save') === 'fail' ? { saveSunsetPlace: failingSave } : {}),
};

Object.assign(window, {
  placeHarness: {
    asked: () => held.map((h) => h.text),
    release: async (index: number, text: string) => held[index].release(await real.search(text)),
    fail: (index: number) => held[index].fail(new Error('the catalogue did not load')),
  },
});

mount(Shell, { target: document.getElementById('app')!, props: { sunset } });
document.documentElement.dataset.ready = 'true';
