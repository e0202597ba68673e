// The local store, the rose file and the identity work on a bare page, so a
// browser test can drive them across pages and reloads of one origin.
import { identityForViews, makeIdentity } from '../../keeping/identity';
import { asRoseFile, writeRoseFile } from '../../keeping/rose-file';
import { openStore, type Notice } from '../../keeping/store';

const store = openStore();
const heard: Notice[] = [];
store.onChange((notice) => heard.push(notice));

const keeping = {
  store,
  /** Notices this page has received from other pages, in order. */
  heard,
  makeIdentity,
  identity: identityForViews(store),
  asRoseFile,
  writeRoseFile,
};

declare global {
  interface Window {
    keeping: typeof keeping;
  }
}

window.keeping = keeping;
document.documentElement.dataset.ready = 'true';
