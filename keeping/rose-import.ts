// Bringing a checked rose file into the care log: the room proved first, the
// merge in one read-write transaction, and whatever an engine kept of a
// failed merge removed again. The store runs this for the page, and the
// worker that reads a chosen file runs it off the page's thread.

import { unwrap, type IDBPObjectStore, type IDBPTransaction } from 'idb';
import { mergeCareEvents } from '../model/care';
import { mergeOpenedPetals } from '../model/petals';
import type { CareEvent, Key, OpenedPetal } from '../model/records';
import { asCareEvent, asOpenedPetal, isKeyList, ownMember, pastKeysKey } from './checks';
import { abortQuietly, noop, type AmbrinSchema, type Database, type EventRow } from './database';
import { firstOfEach, type RoseFile } from './rose-file';

export type ImportCounts = { readonly added: number; readonly petals: number };

/**
 * The most past keys kept. Every start and every saved file carries them, so
 * repeated imports must not grow them without end; this is two files' worth
 * of keys at the most a file may hold, where a garden meets a handful.
 */
export const pastKeysCap = 512;

/**
 * The past keys after a file's keys join the stored ones: each key at its
 * first place, the current key never among them. Over the cap, the keys
 * seen longest ago that the file does not name give way.
 */
export function joinPastKeys(
  stored: readonly Key[],
  fileKeys: readonly Key[],
  currentKey: Key,
  warn: (text: string) => void = (text) => console.warn(text),
): Key[] {
  const joined = firstOfEach([...stored, ...fileKeys]).filter((key) => key !== currentKey);
  let dropping = joined.length - pastKeysCap;
  if (dropping <= 0) return joined;
  const named = new Set(fileKeys);
  const kept: Key[] = [];
  for (const key of joined) {
    if (dropping > 0 && !named.has(key)) {
      dropping -= 1;
      continue;
    }
    kept.push(key);
  }
  warn(`storage: the past keys would pass ${pastKeysCap}; the ${joined.length - kept.length} seen longest ago are dropped`);
  return kept;
}

/** The room an import may take: its records as text, twice over for the engine's pages, journal and index. */
function roomForRows(doc: RoseFile): number {
  return 2 * JSON.stringify([doc.events, doc.opened]).length;
}

/** The profile key of the scratch row that proves the room for an import; never read. */
const roomCheckKey = 'roomCheck';

/**
 * Proves that the disk can take `bytes` more before an import writes a row:
 * a scratch row of that size is written and removed again, each in a
 * transaction of its own. The platform's storage estimate cannot be trusted
 * for this (WebKitGTK answers a fixed quota of 1 GB on a 3 MB disk), and a
 * single write that fails leaves nothing behind, where a merge of thousands
 * of rows that meets a full disk may.
 */
async function proveRoom(db: Database, bytes: number): Promise<void> {
  await db.put('profile', { key: roomCheckKey, value: new Uint8Array(bytes) });
  await db.delete('profile', roomCheckKey);
}

/** Proves the room, then merges the checked document into the log. */
export async function importRose(db: Database, doc: RoseFile, currentKey: Key): Promise<ImportCounts> {
  await proveRoom(db, roomForRows(doc));
  // Reads and writes share one read-write transaction, so no other write to
  // these tables (from this page or another) falls between the duplicate
  // check and the adding; any failure undoes the whole merge.
  const tx = db.transaction(['events', 'profile'], 'readwrite');
  tx.done.catch(noop);
  // The transaction itself only reports that it aborted; keep the first
  // request's error, which says why.
  let cause: unknown;
  unwrap(tx).addEventListener('error', (event) => {
    cause ??= (event.target as IDBRequest | null)?.error ?? undefined;
  });
  let merge: Merge | undefined;
  try {
    merge = await mergeInto(tx, doc, currentKey);
    await addAll(tx.objectStore('events'), merge.rows);
    await tx.done;
    return merge.counts;
  } catch (error) {
    // Taken before the abort, whose own errors on the queued requests say nothing of why.
    const failure = cause ?? error;
    abortQuietly(tx);
    if (merge !== undefined && merge.rows.length > 0) await removeLeftovers(db, merge);
    throw failure;
  }
}

/**
 * An engine may keep rows of an aborted transaction: on a full disk SQLite
 * rolls the transaction back by itself, and the adds queued after that are
 * written one by one (WebKitGTK keeps them, also after a restart). Removes
 * the rows after the log's last row at the merge's start that hold exactly
 * what the merge added, so a refused import leaves nothing behind and a
 * later import of the same file adds its records whole.
 */
async function removeLeftovers(db: Database, merge: Merge): Promise<void> {
  const wanted = new Map<string, number>();
  for (const row of merge.rows) {
    const text = JSON.stringify(row.event);
    wanted.set(text, (wanted.get(text) ?? 0) + 1);
  }
  let removed = 0;
  try {
    const tx = db.transaction('events', 'readwrite');
    tx.done.catch(noop);
    const after = merge.lastId === undefined ? undefined : IDBKeyRange.lowerBound(merge.lastId, true);
    for (let cursor = await tx.store.openCursor(after); cursor !== null; cursor = await cursor.continue()) {
      const text = JSON.stringify(ownMember(cursor.value, 'event'));
      const left = wanted.get(text) ?? 0;
      if (left === 0) continue;
      wanted.set(text, left - 1);
      void cursor.delete();
      removed += 1;
    }
    await tx.done;
    if (removed > 0) console.warn(`storage: the failed import had left ${removed} of its rows behind; they are removed`);
  } catch (error) {
    console.error('storage: the failed import left rows behind that could not be removed', error);
  }
}

type MergeTransaction = IDBPTransaction<AmbrinSchema, ('events' | 'profile')[], 'readwrite'>;

/** What a merge added: its counts, the rows themselves, and the log's last id before them. */
type Merge = { readonly counts: ImportCounts; readonly rows: readonly EventRow[]; readonly lastId: number | undefined };

/** The merge's reads, the past keys written and the rows to add, all inside the caller's transaction. */
async function mergeInto(tx: MergeTransaction, doc: RoseFile, currentKey: Key): Promise<Merge> {
  const profile = tx.objectStore('profile');
  const events = tx.objectStore('events');

  const storedRow = await profile.get(pastKeysKey);
  const stored = ownMember(storedRow, 'value');
  const pastKeys = joinPastKeys(isKeyList(stored) ? stored : [], doc.keys, currentKey);
  await profile.put({ key: pastKeysKey, value: pastKeys });

  const heldCare: CareEvent[] = [];
  const heldOpened: OpenedPetal[] = [];
  const heldRows = await events.getAll();
  for (const row of heldRows) {
    const stored = ownMember(row, 'event');
    const care = asCareEvent(stored);
    if (care !== undefined) {
      heldCare.push(care);
      continue;
    }
    const petal = asOpenedPetal(stored);
    if (petal !== undefined) heldOpened.push(petal);
  }

  const newCare = mergeCareEvents(heldCare, doc.events);
  const newOpened = mergeOpenedPetals(heldOpened, doc.opened);
  const rows: EventRow[] = [...newCare, ...newOpened].map((event) => ({ event }));
  return { counts: { added: newCare.length, petals: newOpened.length }, rows, lastId: heldRows.at(-1)?.id };
}

/** How many rows are queued at once; a chunk is added in one task. */
const addChunk = 500;

/**
 * Adds many rows in order, so they take the next ids in that order. The rows
 * are queued a chunk at a time, each once the chunk before has been written:
 * a disk that fills up meets at most one chunk of queued rows. The last
 * chunk is not awaited here: a failing add aborts the transaction, and the
 * caller sees its error when it awaits the transaction.
 */
async function addAll(
  store: IDBPObjectStore<AmbrinSchema, ('events' | 'profile')[], 'events', 'readwrite'>,
  rows: readonly EventRow[],
): Promise<void> {
  const raw: IDBObjectStore = unwrap(store);
  for (let start = 0; start < rows.length; start += addChunk) {
    let last: IDBRequest | undefined;
    for (const row of rows.slice(start, start + addChunk)) last = raw.add(row);
    if (last !== undefined && start + addChunk < rows.length) await written(last);
  }
}

/** Settles with the request, inside its own event, so the transaction stays active for what follows. */
function written(request: IDBRequest): Promise<void> {
  return new Promise((resolve, reject) => {
    request.addEventListener('success', () => resolve());
    request.addEventListener('error', () => reject(request.error));
  });
}
