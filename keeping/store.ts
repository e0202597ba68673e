// The local store: everything the game remembers on this device, in IndexedDB.
// Nothing else in the program opens the database. Each write is followed by a
// notice to the game's other open pages (./notices).

import { unwrap, wrap, type DBSchema, type IDBPDatabase, type IDBPObjectStore, type IDBPTransaction } from 'idb';
import { mergeCareEvents } from '../model/care';
import { mergeOpenedPetals } from '../model/petals';
import type { CareEvent, GardenerLook, Key, KeyList, OpenedPetal, SunsetPlace } from '../model/records';
import {
  asCareEvent,
  asGardenerLook,
  asOpenedPetal,
  asSunsetPlace,
  gardenerKey,
  isIdentity,
  isKeyList,
  kindOf,
  ownMember,
  pastKeysKey,
  selfRowId,
  storeName,
  sunsetPlaceKey,
  type Identity,
} from './checks';
import { changeChannelName, openNotices, type ChangeListener, type Notice } from './notices';
import { asRoseFile, buildRoseFile, firstOfEach, type RoseFile } from './rose-file';

export const storeVersion = 2;

/** Performance marks, for a profile or a benchmark: the log's rows came from the database; its care events were checked. */
export const LOG_READ = 'storage: log read';
export const CARE_CHECKED = 'storage: care checked';
export { changeChannelName, type ChangeListener, type Notice };

/** Handed to the database layer; `indexedDB` replaces the page's own (for instance an in-memory one). */
export type StoreDbOptions = { readonly indexedDB?: IDBFactory };
/** `channel`: the notice channel's name; null for none. */
export type StoreSettings = { readonly channel?: string | null };

export type ImportCounts = { readonly added: number; readonly petals: number };

export interface Store {
  loadSunsetPlace(): Promise<SunsetPlace | null>;
  saveSunsetPlace(place: SunsetPlace): Promise<void>;
  loadGardener(): Promise<GardenerLook | null>;
  saveGardener(look: GardenerLook): Promise<void>;
  appendCare(event: CareEvent): Promise<void>;
  loadCare(): Promise<CareEvent[]>;
  appendOpened(event: OpenedPetal): Promise<void>;
  loadOpened(): Promise<OpenedPetal[]>;
  /**
   * Starts reading the log before it is asked for, so that the loads of the
   * rose screen, about to come, take that read instead of starting their own.
   */
  readLogAhead(): void;
  keepIdentity(identity: Identity): Promise<Identity>;
  loadIdentity(): Promise<Identity | null>;
  loadPastKeys(): Promise<KeyList>;
  exportRose(currentKey: Key): Promise<RoseFile>;
  importRose(file: unknown, currentKey: Key): Promise<ImportCounts>;
  onChange(listener: ChangeListener): () => void;
  close(): void;
}

// Rows as they lie in the tables. Their payloads are whatever was stored, so
// they are read as unknown and checked on the way out.
type ProfileRow = { key: string; value: unknown };
type EventRow = { id?: number; event: unknown };
type KeyRow = { id: string; publicKey: unknown; privateKey: unknown };

interface AmbrinSchema extends DBSchema {
  profile: { key: string; value: ProfileRow };
  events: { key: number; value: EventRow };
  keys: { key: string; value: KeyRow };
}

type Database = IDBPDatabase<AmbrinSchema>;

const noop = (): void => {};

// ---------------------------------------------------------------------------
// The database

/** Opens the database at this version, making or upgrading its tables. */
function openDatabase(factory: IDBFactory | undefined): Promise<Database> {
  if (factory === undefined) return Promise.reject(new Error('storage: this platform has no IndexedDB'));
  return new Promise((resolve, reject) => {
    const request = factory.open(storeName, storeVersion);
    request.addEventListener('upgradeneeded', (event) => {
      const db = request.result;
      // Version 1 held only the profile; its rows stay as they are.
      if (event.oldVersion < 1) db.createObjectStore('profile', { keyPath: 'key' });
      if (event.oldVersion < 2) {
        db.createObjectStore('events', { keyPath: 'id', autoIncrement: true });
        db.createObjectStore('keys', { keyPath: 'id' });
      }
    });
    // The tables are the ones made just above, so the schema's names hold.
    request.addEventListener('success', () => resolve(wrap(request.result) as Database));
    request.addEventListener('error', () => reject(request.error));
  });
}

/** The database, opened on first use and shared; once closed, every use fails. */
class Connection {
  private opening: Promise<Database> | undefined;
  private closed = false;

  constructor(private readonly factory: IDBFactory | undefined) {}

  get isClosed(): boolean {
    return this.closed;
  }

  async database(): Promise<Database> {
    if (this.closed) throw closedError();
    this.opening ??= openDatabase(this.factory).then((db) => {
      // Let a later version of the game upgrade the database instead of waiting on this page.
      db.addEventListener('versionchange', () => db.close());
      if (this.closed) {
        db.close();
        throw closedError();
      }
      return db;
    });
    return this.opening;
  }

  close(): void {
    this.closed = true;
    this.opening?.then((db) => db.close(), noop);
  }
}

function closedError(): Error {
  return new Error('storage: the store is closed');
}

/** Aborts a transaction that may already have ended; the caller reports the first error. */
function abortQuietly(tx: { abort(): void }): void {
  try {
    tx.abort();
  } catch {
    // already finished or aborted
  }
}

// ---------------------------------------------------------------------------
// Profile values and log records, each through its check

/**
 * One read of the log: its rows as stored, with each row's record and the
 * record's kind taken out once for every load that shares the read.
 */
type LogRead = {
  readonly rows: readonly unknown[];
  readonly records: readonly unknown[];
  readonly kinds: readonly unknown[];
};

/** How long a log read ahead of its loads may wait for them once it has answered. */
const readAheadLifeMs = 1000;

function logReadOf(rows: readonly unknown[]): LogRead {
  const records = rows.map((row) => ownMember(row, 'event'));
  return { rows, records, kinds: records.map(kindOf) };
}

/** Reads and writes checked values; every write tells the other pages. */
class Tables {
  // The log's read while loads may share it: the rose screen asks for the
  // care and the opened petals at once, and one read of the table (its rows
  // fetched and unpacked once) answers both. A load asked for in a later
  // turn of the page, or after a write to the log, reads anew.
  private sharedRead: Promise<LogRead> | null = null;
  // A read started before any load asked for it (at the page's start, while
  // the page shell reads the gardener): the first loads asked for while it
  // is on its way, or soon after it answered, take it.
  private readAhead: Promise<LogRead> | null = null;

  constructor(
    private readonly connection: Connection,
    private readonly send: (notice: Notice) => void,
  ) {}

  database(): Promise<Database> {
    return this.connection.database();
  }

  async readProfile(key: string): Promise<{ found: boolean; value: unknown }> {
    const row = await (await this.database()).get('profile', key);
    return row === undefined ? { found: false, value: undefined } : { found: true, value: ownMember(row, 'value') };
  }

  /** One profile value through its check; a value of an unknown shape is warned about, never removed. */
  async loadProfile<T>(key: string, check: (value: unknown) => T | undefined, warning: string): Promise<T | null> {
    const { found, value } = await this.readProfile(key);
    if (!found) return null;
    const checked = check(value);
    if (checked === undefined) {
      console.warn(warning, value);
      return null;
    }
    return checked;
  }

  async saveProfile<T>(
    key: string,
    value: T,
    check: (value: T) => T | undefined,
    refusal: string,
    notice: Notice,
  ): Promise<void> {
    const checked = check(value);
    if (checked === undefined) throw new TypeError(refusal);
    await (await this.database()).put('profile', { key, value: checked });
    this.send(notice);
  }

  /** The log's records of one kind, in log order; a row of an unknown shape is warned about, never removed. */
  async loadRecords<T>(
    ofKind: (kind: unknown) => boolean,
    check: (value: unknown) => T | undefined,
    warning: string,
  ): Promise<T[]> {
    const { rows, records, kinds } = await this.logRead();
    const result: T[] = [];
    for (let i = 0; i < rows.length; i++) {
      if (!ofKind(kinds[i])) continue;
      const record = check(records[i]);
      if (record === undefined) {
        console.warn(warning, rows[i]);
        continue;
      }
      result.push(record);
    }
    return result;
  }

  /** Starts reading the log for the loads soon to come; nothing when a read is already on its way. */
  readLogAhead(): void {
    if (this.readAhead !== null || this.connection.isClosed) return;
    const read = this.readLog();
    this.readAhead = read;
    // Writes from this page and notices from others drop it at once; a page
    // without notices still never takes a read older than this.
    const drop = () =>
      setTimeout(() => {
        if (this.readAhead === read) this.readAhead = null;
      }, readAheadLifeMs);
    read.then(drop, drop);
  }

  /** The log as read for the loads of this turn; loads asked for in the same turn share one read. */
  private logRead(): Promise<LogRead> {
    if (this.sharedRead !== null) return this.sharedRead;
    const read = this.readAhead ?? this.readLog();
    this.readAhead = null;
    this.sharedRead = read;
    queueMicrotask(() => {
      if (this.sharedRead === read) this.sharedRead = null;
    });
    return read;
  }

  private async readLog(): Promise<LogRead> {
    const rows = await (await this.database()).getAll('events');
    performance.mark(LOG_READ);
    return logReadOf(rows);
  }

  /** A write to the log, from this page or another, is seen by every load asked for after it. */
  logChanging(): void {
    this.sharedRead = null;
    this.readAhead = null;
  }

  async appendRecord<T>(value: T, check: (value: T) => T | undefined, refusal: string): Promise<void> {
    const checked = check(value);
    if (checked === undefined) throw new TypeError(refusal);
    this.logChanging();
    await (await this.database()).add('events', { event: checked });
    this.send('log');
  }

  async loadPastKeys(): Promise<KeyList> {
    const { found, value } = await this.readProfile(pastKeysKey);
    if (!found) return [];
    if (isKeyList(value)) return value;
    console.warn('storage: the past keys have an unknown shape; ignoring them', value);
    return [];
  }
}

const isOpenedKind = (kind: unknown) => kind === 'sentence-opened';

async function loadCare(tables: Tables): Promise<CareEvent[]> {
  const care = await tables.loadRecords(
    (kind) => !isOpenedKind(kind),
    asCareEvent,
    'storage: a care event has an unknown shape; it is skipped, not removed',
  );
  performance.mark(CARE_CHECKED);
  return care;
}

function loadOpened(tables: Tables): Promise<OpenedPetal[]> {
  return tables.loadRecords(
    isOpenedKind,
    asOpenedPetal,
    'storage: an opened petal has an unknown shape; it is skipped, not removed',
  );
}

// ---------------------------------------------------------------------------
// The device's identity

/** The kept identity in a "self" row, or null when the row holds none. */
function identityIn(row: unknown): Identity | null {
  const candidate = { publicKey: ownMember(row, 'publicKey'), privateKey: ownMember(row, 'privateKey') };
  return isIdentity(candidate) ? { publicKey: candidate.publicKey, privateKey: candidate.privateKey } : null;
}

async function keepIdentity(db: Database, identity: Identity): Promise<Identity> {
  const offered: Identity = { publicKey: identity.publicKey, privateKey: identity.privateKey };
  // One read-write transaction over `keys`: pages making a key at the same
  // moment run here one at a time, so the first identity kept wins.
  const tx = db.transaction('keys', 'readwrite');
  tx.done.catch(noop);
  try {
    const kept = identityIn(await tx.store.get(selfRowId));
    if (kept !== null) {
      await tx.done;
      return kept;
    }
    // An add, never a put: a "self" row of any shape is never overwritten.
    await tx.store.add({ id: selfRowId, publicKey: offered.publicKey, privateKey: offered.privateKey });
    await tx.done;
    return offered;
  } catch (error) {
    abortQuietly(tx);
    throw error;
  }
}

// ---------------------------------------------------------------------------
// Rose files

async function exportRose(tables: Tables, currentKey: Key): Promise<RoseFile> {
  const pastKeys = await tables.loadPastKeys();
  const events = await loadCare(tables);
  const opened = await loadOpened(tables);
  return buildRoseFile(currentKey, pastKeys, events, opened);
}

async function importRose(db: Database, doc: RoseFile, currentKey: Key): Promise<ImportCounts> {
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

/** The profile key of the scratch row that proves the room for an import; never read. */
const roomCheckKey = 'roomCheck';

/**
 * The room an import may take: its records as text, twice over for the
 * engine's pages, journal and index.
 */
function roomForRows(doc: RoseFile): number {
  return 2 * JSON.stringify([doc.events, doc.opened]).length;
}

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

// ---------------------------------------------------------------------------
// The store

export function openStore(dbOptions?: StoreDbOptions, settings?: StoreSettings): Store {
  const factory = dbOptions?.indexedDB ?? (globalThis as { indexedDB?: IDBFactory }).indexedDB;
  const connection = new Connection(factory);
  const notices = openNotices(settings?.channel === undefined ? changeChannelName : settings.channel);
  const tables = new Tables(connection, (notice) => notices.send(notice));
  // Another page changed the log: no read made before its notice answers a load asked for after it.
  notices.listen((notice) => {
    if (notice === 'log') tables.logChanging();
  });

  return {
    loadSunsetPlace: () =>
      tables.loadProfile(sunsetPlaceKey, asSunsetPlace, 'storage: the saved sunset place has an unknown shape; asking again'),
    saveSunsetPlace: (place) =>
      tables.saveProfile(
        sunsetPlaceKey,
        place,
        asSunsetPlace,
        'storage: refusing to save a sunset place of an unknown shape',
        'place',
      ),
    loadGardener: () =>
      tables.loadProfile(gardenerKey, asGardenerLook, 'storage: the saved gardener has an unknown shape; asking again'),
    saveGardener: (look) =>
      tables.saveProfile(gardenerKey, look, asGardenerLook, 'storage: refusing to save a gardener of an unknown shape', 'gardener'),
    appendCare: (event) =>
      tables.appendRecord(event, asCareEvent, 'storage: refusing to append a care event of an unknown shape'),
    loadCare: () => loadCare(tables),
    appendOpened: (petal) =>
      tables.appendRecord(petal, asOpenedPetal, 'storage: refusing to append an opened petal of an unknown shape'),
    loadOpened: () => loadOpened(tables),
    readLogAhead: () => tables.readLogAhead(),
    async keepIdentity(identity) {
      if (!isIdentity(identity)) throw new TypeError('storage: refusing to keep an identity of an unknown shape');
      return keepIdentity(await connection.database(), identity);
    },
    async loadIdentity() {
      return identityIn(await (await connection.database()).get('keys', selfRowId));
    },
    loadPastKeys: () => tables.loadPastKeys(),
    exportRose: (currentKey) => exportRose(tables, currentKey),
    async importRose(file, currentKey) {
      const doc = asRoseFile(file);
      if (doc === undefined) throw new TypeError('storage: this file does not hold a rose');
      tables.logChanging();
      const db = await connection.database();
      await proveRoom(db, roomForRows(doc));
      const counts = await importRose(db, doc, currentKey);
      notices.send('log');
      return counts;
    },
    onChange: (listener) => notices.listen(listener),
    close() {
      if (connection.isClosed) return;
      connection.close();
      notices.close();
    },
  };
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
  const storedKeys = isKeyList(stored) ? stored : [];
  const pastKeys = firstOfEach([...storedKeys, ...doc.keys]).filter((key) => key !== currentKey);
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

/** How many rows are queued at once; a chunk is added in one task of the page. */
const addChunk = 500;

/**
 * Adds many rows in order, so they take the next ids in that order. The rows
 * are queued a chunk at a time, each once the chunk before has been written:
 * the page paints between chunks instead of stalling for the whole file, and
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
