// The page's database, asked for before anything else: the engine takes a
// while to open it, and the page's program is still arriving meanwhile.

import { openDatabase, type Database } from '../keeping/database';

/**
 * Performance marks of the page's start, for a profile or a benchmark: the
 * first script runs (its scripts and style sheet have arrived); the database
 * it asked for is open.
 */
export const FIRST_SCRIPT_RUNS = 'page: first script runs';
export const DATABASE_OPEN = 'storage: database open';

/**
 * Starts opening the page's database, for the store the app root builds to
 * take; nothing on a page without its #app element, where nothing is opened.
 * A failure is the store's to report, to whichever read meets it.
 */
export function openEarly(
  doc: Pick<Document, 'getElementById'> = document,
  factory: IDBFactory | undefined = (globalThis as { indexedDB?: IDBFactory }).indexedDB,
): Promise<Database> | undefined {
  performance.mark(FIRST_SCRIPT_RUNS);
  if (!doc.getElementById('app')) return undefined;
  const opening = openDatabase(factory);
  opening.then(() => performance.mark(DATABASE_OPEN), () => {});
  return opening;
}
