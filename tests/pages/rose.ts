// The rose screen with a wiring chosen by the address:
//   ?wiring=store       the page's real store, identity and change notices
//   ?log=first          (default) a new rose: an empty log
//   ?log=windy          three days of care before a day the key makes weedy, petal-dropping and windy
//   ?log=bench          10,000 care events over three years, for the benchmark
//   ?fail=read          the first read fails
//   ?fail=append        no care can be kept
// The tests set the clock (Playwright's) before the page loads.
import '../../page/style.css';
import { flushSync, mount } from 'svelte';
import type { Wiring } from '../../views/services';
import { makeKeeping, makeSaveFile, makeWiring, pageSaveHost } from '../../app/wiring';
import { identityForViews } from '../../keeping/identity';
import { openStore } from '../../keeping/store';
import { makeCareEvent } from '../../model/care';
import type { CareAct, CareEvent } from '../../model/records';
import RoseScreen from '../../views/rose/RoseScreen.svelte';
import { READS_DONE } from '../../views/rose/rose.svelte';

/** On 2026-06-20 (UTC) this key makes 3 weeds, 5 fallen petals and wind from 15:07 to 16:37; the day before is calm. */
const harnessKey = 'harnessRose855'.padEnd(87, 'x');
const zone = 'UTC';
const DAY = 86_400_000;
const HOUR = 3_600_000;
const windyDay = Date.UTC(2026, 5, 20);

const query = new URLSearchParams(location.search);

function caredFor(): CareEvent[] {
  // Half pours on each of the three days before: each helps, so she is past the bud.
  return [3, 2, 1].map((back) => makeCareEvent(windyDay - back * DAY + 10 * HOUR, zone, harnessKey, harnessKey, 'water', '0.1.3', 0.5));
}

/** A long log in time order, as the store reads it back: every act, three years up to yesterday. */
function longLog(size: number): CareEvent[] {
  const acts: CareAct[] = ['water', 'weed', 'petals', 'shade'];
  const end = Date.now() - DAY;
  const span = 3 * 365 * DAY;
  return Array.from({ length: size }, (_, i) => {
    const ts = end - span + Math.floor((i / size) * span);
    return makeCareEvent(ts, zone, harnessKey, harnessKey, acts[i % acts.length], '0.1.3', (i % 7) / 10);
  });
}

function logFor(name: string | null): CareEvent[] {
  if (name === 'windy') return caredFor();
  if (name === 'bench') return longLog(10_000);
  return [];
}

const appended: CareEvent[] = [];

function fakeWiring(): Wiring {
  const fail = query.get('fail');
  const stored = logFor(query.get('log'));
  const refuse = (what: string) => () => Promise.reject(new Error(`harness: ${what} refused`));
  return {
    identity: fail === 'read' ? refuse('identity') : async () => ({ publicKey: harnessKey, kept: true }),
    loadCare: async () => [...stored],
    // No summary is kept here: each start reads the whole log.
    loadLogStart: async () => ({ summary: null, care: [...stored], opened: [], through: stored.length, last: stored.at(-1) ?? null }),
    loadLog: async () => ({ care: [...stored], opened: [], through: stored.length, last: stored.at(-1) ?? null }),
    keepLogSummary: async () => {},
    readRoseAhead: () => {},
    appendCare: async (event) => {
      appended.push(event);
      if (fail === 'append') throw new Error('harness: the store is full');
      stored.push(event);
    },
    sentences: [],
    loadOpened: async () => [],
    appendOpened: async () => {},
    loadGardener: async () => null,
    saveGardener: async () => {},
    onChange: () => () => {},
    clientVersion: '0.1.3',
    deviceZone: zone,
    now: () => Date.now(),
    loadPastKeys: async () => [],
    exportRose: refuse('export'),
    importRose: refuse('import'),
    bringBackRose: refuse('import'),
    saveFile: () => undefined,
    keeping: { where: 'app', persisted: async () => null, persist: async () => null },
    installHint: false,
  };
}

function storeWiring(): Wiring {
  const store = openStore();
  return makeWiring({
    store,
    deviceZone: () => zone,
    identity: identityForViews(store),
    now: () => Date.now(),
    keeping: makeKeeping(navigator.storage),
    storage: navigator.storage,
    saveFile: makeSaveFile(pageSaveHost()),
  });
}

const marks = { shown: 0 };
const wiring = query.get('wiring') === 'store' ? storeWiring() : fakeWiring();
const target = document.getElementById('app')!;

// When the rose first stands on the page, for the opening figure of the benchmark.
new MutationObserver((_, observer) => {
  if (!target.querySelector('section.rose')) return;
  void target.offsetHeight;
  marks.shown = performance.now();
  observer.disconnect();
}).observe(target, { childList: true, subtree: true });

let gardenerAsked = 0;
mount(RoseScreen, { target, props: { wiring, timeZone: zone, onchangegardener: () => gardenerAsked++ } });

Object.assign(window, {
  roseHarness: {
    appended: () => appended.map((event) => ({ act: event.act, amount: event.amount ?? null })),
    gardenerAsked: () => gardenerAsked,
    // Every read is answered at once; the screen marks when it has them all.
    marks: () => ({ read: performance.getEntriesByName(READS_DONE)[0]?.startTime ?? Number.NaN, shown: marks.shown }),
    flush: () => flushSync(),
  },
});
document.documentElement.dataset.ready = 'true';
