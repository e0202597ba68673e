// The petal card and the keep-her-safe section as the rose screen shows them,
// over the real store and wiring. The address picks what the harness plays:
//   where=browser            a browser tab instead of the app, with
//   persisted=…, persist=…   the Storage Manager's answers: true, false, null or fail
//   save=fail                a file saving that fails at once
//   zone=…                   the garden's time zone (the device's by default)
//   petal=none|folded        the petal the rose holds (folded by default)
import '../../page/style.css';
import { mount } from 'svelte';
import { makeKeeping, makeSaveFile, makeWiring, pageSaveHost } from '../../app/wiring';
import type { KeepingAnswer, KeepingServices, SaveFile } from '../../views/services';
import { identityForViews } from '../../keeping/identity';
import { roseWorker } from '../../keeping/rose-reading';
import { openStore } from '../../keeping/store';
import { localDay } from '../../model/calendar';
import SafeHarness from './SafeHarness.svelte';

const query = new URLSearchParams(location.search);
const store = openStore(undefined, { channel: null, roseWorker });

function scripted(name: string): () => Promise<KeepingAnswer> {
  const answer = query.get(name) ?? 'null';
  return async () => {
    if (answer === 'fail') throw new Error(`harness: ${name} fails`);
    return answer === 'null' ? null : answer === 'true';
  };
}

const keeping: KeepingServices =
  query.get('where') === 'browser'
    ? { where: 'browser', persisted: scripted('persisted'), persist: scripted('persist') }
    : makeKeeping(navigator.storage);

const pageSave = makeSaveFile(pageSaveHost());
const saveFile: SaveFile =
  query.get('save') === 'fail'
    ? () => {
        throw new Error('harness: the download could not start');
      }
    : pageSave;

const wiring = makeWiring({
  store,
  deviceZone: () => Intl.DateTimeFormat().resolvedOptions().timeZone,
  identity: identityForViews(store),
  now: () => Date.now(),
  keeping,
  storage: navigator.storage,
  saveFile,
});
const zone = query.get('zone') ?? wiring.deviceZone;
const { publicKey } = await wiring.identity();

const harness = mount(SafeHarness, {
  target: document.getElementById('app')!,
  props: { wiring, currentKey: publicKey, today: localDay(Date.now(), zone), petal: query.get('petal') ?? 'folded' },
});

Object.assign(window, {
  safeHarness: {
    key: publicKey,
    zone,
    store,
    /** Reads the clock again, as the rose screen does every 30 seconds. */
    tick: () => harness.setToday(localDay(Date.now(), zone)),
    restored: () => harness.restored(),
  },
});
document.documentElement.dataset.ready = 'true';
