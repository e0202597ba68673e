// Bringing a chosen rose file in from the page. A worker of our own origin
// reads it, checks it and merges it into the care log, so the page stays
// responsive while megabytes are parsed, checked and written; the page
// receives only the counts. Where no worker can be made, the page does it.

import type { Key } from '../model/records';
import type { ImportCounts } from './rose-import';
import { roseFileLimits, type RoseFile } from './rose-file';
import { readRose, type RoseSource } from './rose-reader';

/** What became of a chosen file: brought in with its counts, or refused for what it holds. */
export type RoseFileImport =
  | { readonly kind: 'rose'; readonly counts: ImportCounts }
  | { readonly kind: 'too-large' }
  | { readonly kind: 'not-a-rose' };

/** What the page hands the worker. */
export type WorkerRequest = { readonly file: Blob; readonly currentKey: Key };

/** What the worker answers: the file's fate, or the storage failure that stopped the merge. */
export type WorkerAnswer = RoseFileImport | { readonly kind: 'failed'; readonly name: string; readonly message: string };

export type ReaderLog = Pick<Console, 'warn'>;

/** Makes the worker that brings rose files in, or null where the platform has none. */
export type WorkerMaker = () => Worker | null;

export const roseWorker: WorkerMaker = () =>
  typeof Worker === 'function'
    ? new Worker(new URL('./rose-reader-worker.ts', import.meta.url), { type: 'module', name: 'rose-reader' })
    : null;

export const noWorker: WorkerMaker = () => null;

/** Merges a checked document into the log here, on the page. */
export type KeepHere = (doc: RoseFile) => Promise<ImportCounts>;

/**
 * Brings a chosen file in through a worker of its own, ended once it has
 * answered. A file over the size limit is refused before anything is read.
 * Where no worker can be made, or the worker cannot start, the file is read
 * and merged here. A storage failure in the worker fails this as it would
 * have failed here, under the same error name.
 */
export async function importRoseFile(
  file: RoseSource,
  currentKey: Key,
  keepHere: KeepHere,
  makeWorker: WorkerMaker = noWorker,
  log: ReaderLog = console,
): Promise<RoseFileImport> {
  if (!(file.size <= roseFileLimits.bytes)) return { kind: 'too-large' };
  const here = async (): Promise<RoseFileImport> => {
    const reading = await readRose(file);
    return reading.kind === 'rose' ? { kind: 'rose', counts: await keepHere(reading.doc) } : reading;
  };
  // Only a platform file can be handed to a worker.
  if (typeof Blob !== 'function' || !(file instanceof Blob)) return here();
  let worker: Worker | null = null;
  try {
    worker = makeWorker();
  } catch (error) {
    log.warn('keep: no worker could read the file; reading it here', error);
  }
  if (worker === null) return here();
  const answer = await new Promise<WorkerAnswer | Error>((resolve) => {
    worker.addEventListener('message', (event: MessageEvent<WorkerAnswer>) => resolve(event.data));
    // The worker answers every request it takes, so an error means it never started.
    worker.addEventListener('error', (event) => resolve(new Error(`the worker failed: ${event.message}`)));
    worker.addEventListener('messageerror', () => resolve(new Error('the worker answered with an unreadable message')));
    const request: WorkerRequest = { file, currentKey };
    worker.postMessage(request);
  });
  worker.terminate();
  if (answer instanceof Error) {
    log.warn('keep: no worker could read the file; reading it here', answer);
    return here();
  }
  if (answer.kind === 'failed') throw new DOMException(answer.message, answer.name);
  return answer;
}
