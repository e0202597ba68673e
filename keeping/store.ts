// The local store: everything the game remembers on this device, in IndexedDB,
// and the short notices that tell the game's other open pages what changed.
// Nothing else in the program opens the database.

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
} from './records';
import { asRoseFile, buildRoseFile, firstOfEach, type RoseFile } from './roseFile';

export const storeVersion = 2;
export const changeChannelName = `${storeName}-changes`;

export type Notice = 'log' | 'place' | 'gardener';
export type ChangeListener = (notice: Notice) => unknown;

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

const notices: readonly string[] = ['log', 'place', 'gardener'];

const noop = (): void => {};

function openDatabase(factory: IDBFactory | undefined): Promise<Database> {
  if (factory === undefined) return Promise.reject(new Error('storage: this platform has no IndexedDB'));
  let request: IDBOpenDBRequest;
  try {
    request = factory.open(storeName, storeVersion);
  } catch (error) {
    return Promise.reject(error);
  }
  request.addEventListener('upgradeneeded', (event) => {
    const db = request.result;
    // Version 1 held only the profile; its rows stay as they are.
    if (event.oldVersion < 1) db.createObjectStore('profile', { keyPath: 'key' });
    if (event.oldVersion < 2) {
      db.createObjectStore('events', { keyPath: 'id', autoIncrement: true });
      db.createObjectStore('keys', { keyPath: 'id' });
    }
  });
  return wrap(request) as unknown as Promise<Database>;
}

/** The kept identity in a "self" row, or null when the row holds none. */
function identityIn(row: unknown): Identity | null {
  const candidate = { publicKey: ownMember(row, 'publicKey'), privateKey: ownMember(row, 'privateKey') };
  return isIdentity(candidate) ? { publicKey: candidate.publicKey, privateKey: candidate.privateKey } : null;
}

/** Aborts a transaction that may already have ended; the caller reports the first error. */
function abortQuietly(tx: { abort(): void }): void {
  try {
    tx.abort();
  } catch {
    // already finished or aborted
  }
}

export function openStore(dbOptions?: StoreDbOptions, settings?: StoreSettings): Store {
  const factory = dbOptions?.indexedDB ?? (globalThis as { indexedDB?: IDBFactory }).indexedDB;
  const listeners = new Set<ChangeListener>();
  let closed = false;
  let opening: Promise<Database> | undefined;

  // --- notices -------------------------------------------------------------

  const channelName = settings?.channel === undefined ? changeChannelName : settings.channel;
  let channel: BroadcastChannel | null = null;
  if (channelName !== null && typeof globalThis.BroadcastChannel === 'function') {
    try {
      channel = new BroadcastChannel(channelName);
      channel.addEventListener('message', (event: MessageEvent<unknown>) => receive(event.data));
    } catch {
      // A platform that refuses the channel (an opaque origin) simply has none.
      channel = null;
    }
  }

  function receive(data: unknown): void {
    if (closed || typeof data !== 'string' || !notices.includes(data)) return;
    for (const listener of [...listeners]) {
      try {
        const result = listener(data as Notice);
        if (result instanceof Promise) result.catch((error: unknown) => listenerFailed(error));
      } catch (error) {
        listenerFailed(error);
      }
    }
  }

  function listenerFailed(error: unknown): void {
    console.error('storage: a listener for changes in another tab failed', error);
  }

  function send(notice: Notice): void {
    if (channel === null) return;
    try {
      channel.postMessage(notice);
    } catch (error) {
      console.warn('storage: could not tell the other tabs about a change; they will see it on their next load', error);
    }
  }

  // --- the database --------------------------------------------------------

  function closedError(): Error {
    return new Error('storage: the store is closed');
  }

  /** Opens the database on first use (bringing it to version 2) and shares that one opening. */
  async function database(): Promise<Database> {
    if (closed) throw closedError();
    opening ??= openDatabase(factory).then((db) => {
      // Let a later version of the game upgrade the database instead of waiting on this page.
      db.addEventListener('versionchange', () => db.close());
      if (closed) {
        db.close();
        throw closedError();
      }
      return db;
    });
    return opening;
  }

  async function readProfile(key: string): Promise<{ found: boolean; value: unknown }> {
    const row = await (await database()).get('profile', key);
    return row === undefined ? { found: false, value: undefined } : { found: true, value: ownMember(row, 'value') };
  }

  async function readEvents(): Promise<EventRow[]> {
    return (await database()).getAll('events');
  }

  // --- operations ----------------------------------------------------------

  /** One profile value through its check; a value of an unknown shape is warned about, never removed. */
  async function loadProfile<T>(
    key: string,
    check: (value: unknown) => T | undefined,
    warning: string,
  ): Promise<T | null> {
    const { found, value } = await readProfile(key);
    if (!found) return null;
    const checked = check(value);
    if (checked === undefined) {
      console.warn(warning, value);
      return null;
    }
    return checked;
  }

  async function saveProfile<T>(
    key: string,
    value: T,
    check: (value: T) => T | undefined,
    refusal: string,
    notice: Notice,
  ): Promise<void> {
    const checked = check(value);
    if (checked === undefined) throw new TypeError(refusal);
    await (await database()).put('profile', { key, value: checked });
    send(notice);
  }

  /** The log's records of one kind, in log order; a row of an unknown shape is warned about, never removed. */
  async function loadRecords<T>(
    ofKind: (kind: unknown) => boolean,
    check: (value: unknown) => T | undefined,
    warning: string,
  ): Promise<T[]> {
    const result: T[] = [];
    for (const row of await readEvents()) {
      const stored = ownMember(row, 'event');
      if (!ofKind(kindOf(stored))) continue;
      const record = check(stored);
      if (record === undefined) {
        console.warn(warning, row);
        continue;
      }
      result.push(record);
    }
    return result;
  }

  async function appendRecord<T>(value: T, check: (value: T) => T | undefined, refusal: string): Promise<void> {
    const checked = check(value);
    if (checked === undefined) throw new TypeError(refusal);
    await (await database()).add('events', { event: checked });
    send('log');
  }

  const isOpenedKind = (kind: unknown) => kind === 'sentence-opened';

  const loadSunsetPlace = () =>
    loadProfile(sunsetPlaceKey, asSunsetPlace, 'storage: the saved sunset place has an unknown shape; asking again');

  const saveSunsetPlace = (place: SunsetPlace) =>
    saveProfile(
      sunsetPlaceKey,
      place,
      asSunsetPlace,
      'storage: refusing to save a sunset place of an unknown shape',
      'place',
    );

  const loadGardener = () =>
    loadProfile(gardenerKey, asGardenerLook, 'storage: the saved gardener has an unknown shape; asking again');

  const saveGardener = (look: GardenerLook) =>
    saveProfile(gardenerKey, look, asGardenerLook, 'storage: refusing to save a gardener of an unknown shape', 'gardener');

  const appendCare = (event: CareEvent) =>
    appendRecord(event, asCareEvent, 'storage: refusing to append a care event of an unknown shape');

  const loadCare = () =>
    loadRecords(
      (kind) => !isOpenedKind(kind),
      asCareEvent,
      'storage: a care event has an unknown shape; it is skipped, not removed',
    );

  const appendOpened = (petal: OpenedPetal) =>
    appendRecord(petal, asOpenedPetal, 'storage: refusing to append an opened petal of an unknown shape');

  const loadOpened = () =>
    loadRecords(isOpenedKind, asOpenedPetal, 'storage: an opened petal has an unknown shape; it is skipped, not removed');

  async function keepIdentity(identity: Identity): Promise<Identity> {
    if (!isIdentity(identity)) throw new TypeError('storage: refusing to keep an identity of an unknown shape');
    const offered: Identity = { publicKey: identity.publicKey, privateKey: identity.privateKey };
    const db = await database();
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

  async function loadIdentity(): Promise<Identity | null> {
    return identityIn(await (await database()).get('keys', selfRowId));
  }

  async function loadPastKeys(): Promise<KeyList> {
    const { found, value } = await readProfile(pastKeysKey);
    if (!found) return [];
    if (isKeyList(value)) return value;
    console.warn('storage: the past keys have an unknown shape; ignoring them', value);
    return [];
  }

  async function exportRose(currentKey: Key): Promise<RoseFile> {
    const pastKeys = await loadPastKeys();
    const events = await loadCare();
    const opened = await loadOpened();
    return buildRoseFile(currentKey, pastKeys, events, opened);
  }

  async function importRose(file: unknown, currentKey: Key): Promise<ImportCounts> {
    const doc = asRoseFile(file);
    if (doc === undefined) throw new TypeError('storage: this file does not hold a rose');
    const db = await database();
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
    let counts: ImportCounts;
    try {
      counts = await mergeInto(tx, doc, currentKey);
      await tx.done;
    } catch (error) {
      abortQuietly(tx);
      throw cause ?? error;
    }
    send('log');
    return counts;
  }

  function onChange(listener: ChangeListener): () => void {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  }

  function close(): void {
    if (closed) return;
    closed = true;
    listeners.clear();
    channel?.close();
    channel = null;
    opening?.then((db) => db.close(), noop);
  }

  return {
    loadSunsetPlace,
    saveSunsetPlace,
    loadGardener,
    saveGardener,
    appendCare,
    loadCare,
    appendOpened,
    loadOpened,
    keepIdentity,
    loadIdentity,
    loadPastKeys,
    exportRose,
    importRose,
    onChange,
    close,
  };
}

type MergeTransaction = IDBPTransaction<AmbrinSchema, ('events' | 'profile')[], 'readwrite'>;

/** The merge's reads and writes, all inside the caller's transaction. */
async function mergeInto(tx: MergeTransaction, doc: RoseFile, currentKey: Key): Promise<ImportCounts> {
  const profile = tx.objectStore('profile');
  const events = tx.objectStore('events');

  const storedRow = await profile.get(pastKeysKey);
  const stored = ownMember(storedRow, 'value');
  const storedKeys = isKeyList(stored) ? stored : [];
  const pastKeys = firstOfEach([...storedKeys, ...doc.keys]).filter((key) => key !== currentKey);
  await profile.put({ key: pastKeysKey, value: pastKeys });

  const heldCare: CareEvent[] = [];
  const heldOpened: OpenedPetal[] = [];
  for (const row of await events.getAll()) {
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
  addAll(events, rows);
  return { added: newCare.length, petals: newOpened.length };
}

/**
 * Adds many rows in one go: the requests are queued back to back, so they take
 * the next ids in that order. Nothing is awaited here: a failing add aborts the
 * transaction, and the caller sees its error when it awaits the transaction.
 */
function addAll(
  store: IDBPObjectStore<AmbrinSchema, ('events' | 'profile')[], 'events', 'readwrite'>,
  rows: readonly EventRow[],
): void {
  const raw: IDBObjectStore = unwrap(store);
  for (const row of rows) raw.add(row);
}
