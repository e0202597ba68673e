// The worker that brings a chosen rose file in off the page's thread: it is
// given the file and the current key, reads and checks the file, merges it
// into the care log over a connection of its own, and answers with the
// counts, or with why the file was refused or the merge failed. The page
// ends it once it has answered, and tells the other pages of the change.

import { openDatabase } from './database';
import { importRose } from './rose-import';
import { readRose } from './rose-reader';
import type { WorkerAnswer, WorkerRequest } from './rose-reading';

async function bringIn({ file, currentKey }: WorkerRequest): Promise<WorkerAnswer> {
  const reading = await readRose(file);
  if (reading.kind !== 'rose') return reading;
  try {
    const db = await openDatabase(indexedDB);
    try {
      return { kind: 'rose', counts: await importRose(db, reading.doc, currentKey) };
    } finally {
      db.close();
    }
  } catch (error) {
    const { name, message } = error instanceof Error || error instanceof DOMException ? error : new Error(String(error));
    return { kind: 'failed', name, message };
  }
}

self.addEventListener('message', (event: MessageEvent<WorkerRequest>) => {
  void bringIn(event.data).then((answer) => self.postMessage(answer));
});
