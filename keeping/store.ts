// The local store: everything the game remembers on this device, in IndexedDB.
// Nothing else in the program opens the database. Each write is followed by a
// notice to the game's other open pages (./notices).

import type { CareEvent, GardenerLook, Key, KeyList, OpenedPetal, SunsetPlace } from '../model/records';
import {
  asCareEvent,
  asGardenerLook,
  asLogRecord,
  asLogSummary,
  asOpenedPetal,
  asSunsetPlace,
  gardenerKey,
  isIdentity,
  isKeyList,
  kindOf,
  logSummaryKey,
  ownMember,
  pastKeysKey,
  selfRowId,
  sunsetPlaceKey,
  type Identity,
  type LogSummary,
} from './checks';
import { changeChannelName, openNotices, type ChangeListener, type Notice } from './notices';
import { abortQuietly, noop, openDatabase, type Database, type EventRow } from './database';
import { importRose, type ImportCounts } from './rose-import';
import { asRoseFile, buildRoseFile, type RoseFile } from './rose-file';
import { importRoseFile, noWorker, type RoseFileImport, type WorkerMaker } from './rose-reading';
import type { RoseSource } from './rose-reader';

export { storeVersion } from './database';

/**
 * Performance marks, for a profile or a benchmark: the kept summary of the
 * log (or its absence) came from the database, the first answer a later
 * start waits on; the log's rows came from the database; its care events
 * were checked.
 */
export const SUMMARY_READ = 'storage: summary read';
export const LOG_READ = 'storage: log read';
export const CARE_CHECKED = 'storage: care checked';
export { changeChannelName, type ChangeListener, type ImportCounts, type Notice, type RoseFileImport, type RoseSource };
export type { LogSummary };

/**
 * The log's care events and opened petals, each through its check; the id
 * of the last row read (0 for none) and that row's record (null when it
 * holds none), which a summary of these rows names.
 */
export type LogRows = {
  readonly care: CareEvent[];
  readonly opened: OpenedPetal[];
  readonly through: number;
  readonly last: CareEvent | OpenedPetal | null;
};

/**
 * The log as a page starts on it: the kept summary, when there is one that
 * still matches the log, and the rows after it; without one, every row.
 */
export type LogStart = LogRows & { readonly summary: LogSummary | null };

/** Handed to the database layer; `indexedDB` replaces the page's own (for instance an in-memory one). */
export type StoreDbOptions = { readonly indexedDB?: IDBFactory };
/**
 * `channel`: the notice channel's name; null for none. `roseWorker`: makes
 * the worker that brings a chosen rose file in off the page's thread (the
 * page's own, `roseWorker` of ./rose-reading); without it the page does it.
 * `opening`: the page's database, already being opened (`openDatabase` of
 * ./database), taken instead of opening it on first use.
 */
export type StoreSettings = {
  readonly channel?: string | null;
  readonly roseWorker?: WorkerMaker;
  readonly opening?: Promise<Database>;
};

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
  /**
   * Reads ahead what the rose screen asks for first (the log's start and
   * the past keys) and holds it until the screen takes it or a change drops
   * it, however long that takes: on a first visit the screen comes when the
   * player has chosen a gardener, and then shows her without waiting on a read.
   */
  readRoseAhead(): void;
  /** The log's summary and the rows after it, or every row when no summary matches the log. */
  loadLogStart(): Promise<LogStart>;
  /** Every row of the log, with the id of the last one. */
  loadLog(): Promise<LogRows>;
  /**
   * Keeps a summary of the log's rows up to `through`, for the next start.
   * It is a cache: no notice is sent, and a summary that no longer matches
   * the log is passed over.
   */
  keepLogSummary(summary: LogSummary): Promise<void>;
  keepIdentity(identity: Identity): Promise<Identity>;
  loadIdentity(): Promise<Identity | null>;
  loadPastKeys(): Promise<KeyList>;
  exportRose(currentKey: Key): Promise<RoseFile>;
  importRose(file: unknown, currentKey: Key): Promise<ImportCounts>;
  /**
   * Reads a chosen file, checks it and merges it as `importRose` does, off
   * the page's thread where the platform allows: a file too large or not a
   * rose is answered, a storage failure fails.
   */
  importRoseFile(file: RoseSource, currentKey: Key): Promise<RoseFileImport>;
  onChange(listener: ChangeListener): () => void;
  close(): void;
}

/** The database, opened on first use and shared; once closed, every use fails. */
class Connection {
  private opening: Promise<Database> | undefined;
  private closed = false;

  constructor(
    private readonly factory: IDBFactory | undefined,
    private readonly started?: Promise<Database>,
  ) {}

  get isClosed(): boolean {
    return this.closed;
  }

  async database(): Promise<Database> {
    if (this.closed) throw closedError();
    this.opening ??= (this.started ?? openDatabase(this.factory)).then((db) => {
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

/** A read of the log's rows after `after` (every row when undefined), with the summary it started from. */
type StartRead = { readonly summary: LogSummary | null; readonly after: number | undefined; readonly read: LogRead };

/** How long a read ahead of its loads may wait for them once it has answered. */
const readAheadLifeMs = 1000;

/**
 * A read started before any load asked for it: the first load takes it,
 * a change drops it, and once it has answered it is forgotten after
 * `readAheadLifeMs`, so that no load takes a read older than that, unless
 * it is held for a load known to come.
 */
class ReadAhead<T> {
  private read: Promise<T> | null = null;
  private held = false;

  get waiting(): boolean {
    return this.read !== null;
  }

  keep(read: Promise<T>): void {
    this.read = read;
    this.held = false;
    const forget = () =>
      setTimeout(() => {
        if (this.read === read && !this.held) this.read = null;
      }, readAheadLifeMs);
    read.then(forget, forget);
  }

  /** Keeps the read waiting until it is taken or dropped. */
  hold(): void {
    this.held = this.read !== null;
  }

  /** The read, taken once; null when there is none. */
  take(): Promise<T> | null {
    const read = this.read;
    this.drop();
    return read;
  }

  drop(): void {
    this.read = null;
    this.held = false;
  }
}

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
  // It reads the log's summary first, and then only the rows after it.
  private readonly logAhead = new ReadAhead<StartRead>();
  // The kept identity, read ahead with the log. A kept identity is never
  // replaced, so only keeping one (which may add it) makes the read stale.
  private readonly identityAhead = new ReadAhead<Identity | null>();
  // The past keys, read ahead for the rose screen; only bringing a rose back
  // changes them, and that changes the log too.
  private readonly pastKeysAhead = new ReadAhead<KeyList>();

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

  /** Starts reading the log for the loads soon to come; nothing when a read is already on its way. */
  readLogAhead(): void {
    if (this.logAhead.waiting || this.connection.isClosed) return;
    // Writes from this page and notices from others drop it at once.
    this.logAhead.keep(this.readStart());
    // The rose asks for the device's key and the past keys beside the log: their rows are read now too.
    this.identityAhead.keep(this.readIdentity());
    if (!this.pastKeysAhead.waiting) this.pastKeysAhead.keep(this.readPastKeys());
  }

  /** Reads the rose screen's first loads ahead (once), held until it takes them. */
  readRoseAhead(): void {
    if (this.connection.isClosed) return;
    if (!this.logAhead.waiting) this.logAhead.keep(this.readStart());
    this.logAhead.hold();
    if (!this.pastKeysAhead.waiting) this.pastKeysAhead.keep(this.readPastKeys());
    this.pastKeysAhead.hold();
  }

  private async readIdentity(): Promise<Identity | null> {
    return identityIn(await (await this.database()).get('keys', selfRowId));
  }

  loadIdentity(): Promise<Identity | null> {
    return this.identityAhead.take() ?? this.readIdentity();
  }

  identityChanging(): void {
    this.identityAhead.drop();
  }

  /** The log as read for the loads of this turn; loads asked for in the same turn share one read. */
  logRead(): Promise<LogRead> {
    if (this.sharedRead !== null) return this.sharedRead;
    const ahead = this.logAhead.take();
    // A read ahead that found a summary read only the rows after it.
    const read =
      ahead === null ? this.readLog() : ahead.then((start) => (start.after === undefined ? start.read : this.readLog()));
    this.sharedRead = read;
    queueMicrotask(() => {
      if (this.sharedRead === read) this.sharedRead = null;
    });
    return read;
  }

  /**
   * A read of the whole log takes it in chunks, so a page on screen keeps
   * painting while it is unpacked.
   */
  private async readLog(): Promise<LogRead> {
    const rows = await readLogRows(await this.database());
    performance.mark(LOG_READ);
    return logReadOf(rows);
  }

  /**
   * The read a page starts on, in one transaction: the kept summary, when it
   * still matches the log, and the rows after it; without one, every row. It
   * comes before the page shows anything that could stall, so it takes the
   * rows in one piece, the quickest way.
   */
  private async readStart(): Promise<StartRead> {
    const db = await this.database();
    const tx = db.transaction(['profile', 'events']);
    const events = tx.objectStore('events');
    const kept = await tx.objectStore('profile').get(logSummaryKey);
    performance.mark(SUMMARY_READ);
    const value = kept === undefined ? undefined : ownMember(kept, 'value');
    const through = ownMember(value, 'through');
    if (typeof through === 'number' && Number.isSafeInteger(through) && through >= 0) {
      // The rows it names are asked for at once; it is checked while they come.
      const lastRow = through > 0 ? events.get(through) : undefined;
      const tail = events.getAll(IDBKeyRange.lowerBound(through, true));
      const summary = checkedSummary(value);
      const [last, rows] = await Promise.all([lastRow ?? null, tail]);
      if (summary !== null && matchesLastRow(summary, last)) {
        performance.mark(LOG_READ);
        return { summary, after: through, read: logReadOf(rows) };
      }
    } else if (kept !== undefined) {
      checkedSummary(value);
    }
    const rows = await events.getAll();
    performance.mark(LOG_READ);
    return { summary: null, after: undefined, read: logReadOf(rows) };
  }

  async loadLogStart(): Promise<LogStart> {
    const { summary, after, read } = await (this.logAhead.take() ?? this.readStart());
    return { summary, ...(await logRowsOf(read, after, summary?.last ?? null)) };
  }

  async loadLog(): Promise<LogRows> {
    return logRowsOf(await this.logRead(), undefined, null);
  }

  async keepLogSummary(summary: LogSummary): Promise<void> {
    const checked = asLogSummary(summary);
    if (checked === undefined) throw new TypeError('storage: refusing to keep a log summary of an unknown shape');
    await (await this.database()).put('profile', { key: logSummaryKey, value: checked });
  }

  /** A write to the log, from this page or another, is seen by every load asked for after it. */
  logChanging(): void {
    this.sharedRead = null;
    this.logAhead.drop();
    this.pastKeysAhead.drop();
  }

  async appendRecord<T>(value: T, check: (value: T) => T | undefined, refusal: string): Promise<void> {
    const checked = check(value);
    if (checked === undefined) throw new TypeError(refusal);
    this.logChanging();
    await (await this.database()).add('events', { event: checked });
    this.send('log');
  }

  loadPastKeys(): Promise<KeyList> {
    return this.pastKeysAhead.take() ?? this.readPastKeys();
  }

  private async readPastKeys(): Promise<KeyList> {
    const { found, value } = await this.readProfile(pastKeysKey);
    if (!found) return [];
    if (isKeyList(value)) return value;
    console.warn('storage: the past keys have an unknown shape; ignoring them', value);
    return [];
  }
}

/**
 * How many rows of the log one read takes in, and one task checks: the page
 * unpacks each read's rows in one task, and a long log unpacked or checked
 * at once stalls it (WebKitGTK: about a second to unpack 12,000 rows, and a
 * quarter of one to check them; 500 take 30 ms and 10 ms).
 */
const readChunk = 500;

/** The records of one kind among a read's rows, in log order, checked a chunk at a time. */
async function recordsIn<T>(
  { rows, records, kinds }: LogRead,
  ofKind: (kind: unknown) => boolean,
  check: (value: unknown) => T | undefined,
  warning: string,
): Promise<T[]> {
  const result: T[] = [];
  for (let i = 0; i < rows.length; i++) {
    // A long log is checked a chunk at a time, so the page can paint between chunks.
    if (i > 0 && i % readChunk === 0) await nextTask();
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

/**
 * A read's care events and opened petals, and its last row: when it has
 * none, the row it was read after (`after` and `before`), or none at all.
 */
async function logRowsOf(
  read: LogRead,
  after: number | undefined,
  before: CareEvent | OpenedPetal | null,
): Promise<LogRows> {
  const care = await careIn(read);
  const opened = await openedIn(read);
  const id = ownMember(read.rows.at(-1), 'id');
  if (typeof id !== 'number') return { care, opened, through: after ?? 0, last: after === undefined ? null : before };
  return { care, opened, through: id, last: asLogRecord(read.records.at(-1)) ?? null };
}

/** A kept summary through its check; one of an unknown shape is warned about and passed over. */
function checkedSummary(value: unknown): LogSummary | null {
  const summary = asLogSummary(value);
  if (summary !== undefined) return summary;
  console.warn('storage: the log summary has an unknown shape; the whole log is read', value);
  return null;
}

/**
 * Whether the row a summary ends on (null before any row) still holds the
 * record it names. A summary is a cache: one that does not match is passed
 * over, and the next summary kept replaces it.
 */
function matchesLastRow(summary: LogSummary, row: unknown): boolean {
  if (summary.through === 0) return summary.last === null;
  if (row === undefined || row === null) return false;
  const record = asLogRecord(ownMember(row, 'event')) ?? null;
  return JSON.stringify(record) === JSON.stringify(summary.last);
}

/** Settles in a task of its own, after whatever the page has waiting (a frame to paint, an input). */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** Every row of the log in increasing id, read a chunk at a time in one transaction. */
async function readLogRows(db: Database): Promise<EventRow[]> {
  const events = db.transaction('events').store;
  const rows: EventRow[] = [];
  for (;;) {
    const last = rows.at(-1)?.id;
    const part = await events.getAll(last === undefined ? null : IDBKeyRange.lowerBound(last, true), readChunk);
    for (const row of part) rows.push(row);
    if (part.length < readChunk) return rows;
  }
}

const isOpenedKind = (kind: unknown) => kind === 'sentence-opened';
const careWarning = 'storage: a care event has an unknown shape; it is skipped, not removed';
const openedWarning = 'storage: an opened petal has an unknown shape; it is skipped, not removed';

async function careIn(read: LogRead): Promise<CareEvent[]> {
  const care = await recordsIn(read, (kind) => !isOpenedKind(kind), asCareEvent, careWarning);
  performance.mark(CARE_CHECKED);
  return care;
}

function openedIn(read: LogRead): Promise<OpenedPetal[]> {
  return recordsIn(read, isOpenedKind, asOpenedPetal, openedWarning);
}

async function loadCare(tables: Tables): Promise<CareEvent[]> {
  return careIn(await tables.logRead());
}

async function loadOpened(tables: Tables): Promise<OpenedPetal[]> {
  return openedIn(await tables.logRead());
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

// ---------------------------------------------------------------------------
// The store

export function openStore(dbOptions?: StoreDbOptions, settings?: StoreSettings): Store {
  const factory = dbOptions?.indexedDB ?? (globalThis as { indexedDB?: IDBFactory }).indexedDB;
  const connection = new Connection(factory, dbOptions?.indexedDB === undefined ? settings?.opening : undefined);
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
    readRoseAhead: () => tables.readRoseAhead(),
    loadLogStart: () => tables.loadLogStart(),
    loadLog: () => tables.loadLog(),
    keepLogSummary: (summary) => tables.keepLogSummary(summary),
    async keepIdentity(identity) {
      if (!isIdentity(identity)) throw new TypeError('storage: refusing to keep an identity of an unknown shape');
      tables.identityChanging();
      return keepIdentity(await connection.database(), identity);
    },
    loadIdentity: () => tables.loadIdentity(),
    loadPastKeys: () => tables.loadPastKeys(),
    exportRose: (currentKey) => exportRose(tables, currentKey),
    async importRose(file, currentKey) {
      const doc = asRoseFile(file);
      if (doc === undefined) throw new TypeError('storage: this file does not hold a rose');
      tables.logChanging();
      const counts = await importRose(await connection.database(), doc, currentKey);
      notices.send('log');
      return counts;
    },
    async importRoseFile(file, currentKey) {
      if (connection.isClosed) throw closedError();
      tables.logChanging();
      // A worker opens the page's own database; a store over another has none.
      const worker = (dbOptions?.indexedDB === undefined && settings?.roseWorker) || noWorker;
      const outcome = await importRoseFile(
        file,
        currentKey,
        async (doc) => importRose(await connection.database(), doc, currentKey),
        worker,
      );
      if (outcome.kind === 'rose') notices.send('log');
      return outcome;
    },
    onChange: (listener) => notices.listen(listener),
    close() {
      if (connection.isClosed) return;
      connection.close();
      notices.close();
    },
  };
}
