// Reading a chosen rose file from the page. A worker of our own origin reads
// it, so the page stays responsive while megabytes are parsed and checked;
// the page receives only the checked document.

import { roseFileLimits, type RoseFile } from './rose-file';
import { readRose, type RoseReading, type RoseSource } from './rose-reader';

export type { RoseReading };

export type ReaderLog = Pick<Console, 'warn'>;

/** What the worker answers: a checked document as its JSON text, or why the file was refused. */
export type WorkerAnswer = { readonly kind: 'rose'; readonly text: string } | Exclude<RoseReading, { kind: 'rose' }>;

/** The worker's answer as a reading; a document it checked needs only parsing here. */
function fromWorker(answer: WorkerAnswer): RoseReading {
  return answer.kind === 'rose' ? { kind: 'rose', doc: JSON.parse(answer.text) as RoseFile } : answer;
}

/** Makes the worker that reads rose files, or null where the platform has none. */
export type WorkerMaker = () => Worker | null;

export const roseWorker: WorkerMaker = () =>
  typeof Worker === 'function'
    ? new Worker(new URL('./rose-reader-worker.ts', import.meta.url), { type: 'module', name: 'rose-reader' })
    : null;

/**
 * Reads a chosen file in a worker of its own, ended once it has answered.
 * Where no worker can be made, or the worker fails, the file is read here.
 * A file over the size limit is refused before anything is read.
 */
export async function readRoseFile(
  file: RoseSource,
  makeWorker: WorkerMaker = roseWorker,
  log: ReaderLog = console,
): Promise<RoseReading> {
  if (!(file.size <= roseFileLimits.bytes)) return { kind: 'too-large' };
  // Only a platform file can be handed to a worker.
  if (typeof Blob !== 'function' || !(file instanceof Blob)) return readRose(file);
  let worker: Worker | null = null;
  try {
    worker = makeWorker();
  } catch (error) {
    log.warn('keep: no worker could read the file; reading it here', error);
  }
  if (worker === null) return readRose(file);
  const reading = await new Promise<RoseReading | Error>((resolve) => {
    worker.addEventListener('message', (event: MessageEvent<WorkerAnswer>) => {
      try {
        resolve(fromWorker(event.data));
      } catch (error) {
        resolve(error instanceof Error ? error : new Error(String(error)));
      }
    });
    worker.addEventListener('error', (event) => resolve(new Error(`the worker failed: ${event.message}`)));
    worker.addEventListener('messageerror', () => resolve(new Error('the worker answered with an unreadable message')));
    worker.postMessage(file);
  });
  worker.terminate();
  if (!(reading instanceof Error)) return reading;
  log.warn('keep: no worker could read the file; reading it here', reading);
  return readRose(file);
}
