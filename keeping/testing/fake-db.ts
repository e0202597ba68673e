// An in-memory IndexedDB for Node tests. Each call gives a fresh, empty
// factory to hand to `openStore`. The idb layer recognises requests and
// transactions by their interface classes, which Node lacks, so the fake's
// classes are put where idb looks for them (never `indexedDB` itself: the
// store must use the factory it is given).

import {
  IDBCursor,
  IDBCursorWithValue,
  IDBDatabase,
  IDBFactory,
  IDBIndex,
  IDBKeyRange,
  IDBObjectStore,
  IDBOpenDBRequest,
  IDBRequest,
  IDBTransaction,
  IDBVersionChangeEvent,
} from 'fake-indexeddb';
import { wrap, type IDBPDatabase } from 'idb';
import type { StoreDbOptions } from '../store';

const classes = {
  IDBCursor,
  IDBCursorWithValue,
  IDBDatabase,
  IDBIndex,
  IDBKeyRange,
  IDBObjectStore,
  IDBOpenDBRequest,
  IDBRequest,
  IDBTransaction,
  IDBVersionChangeEvent,
};

for (const [name, value] of Object.entries(classes)) {
  Object.defineProperty(globalThis, name, { value, writable: true, configurable: true, enumerable: false });
}

export { IDBObjectStore as FakeObjectStore };

export function freshDb(): { factory: IDBFactory; options: StoreDbOptions } {
  const factory = new IDBFactory();
  return { factory, options: { indexedDB: factory } };
}

/** Opens the database directly (at whatever version it is), beside the store. */
export async function openRaw(factory: IDBFactory, version?: number, upgrade?: (db: IDBDatabase) => void): Promise<IDBPDatabase> {
  const request = version === undefined ? factory.open('ambrin') : factory.open('ambrin', version);
  if (upgrade) request.addEventListener('upgradeneeded', () => upgrade(request.result));
  return (await wrap(request)) as IDBPDatabase;
}

/** Every row of a table, read directly, in key order. */
export async function rawRows(factory: IDBFactory, table: string): Promise<unknown[]> {
  const db = await openRaw(factory);
  try {
    return await db.getAll(table as never);
  } finally {
    db.close();
  }
}
