// The database's tables and the opening of it at this version. The store
// opens it for the page; the worker that brings a rose file in opens it too.

import { wrap, type DBSchema, type IDBPDatabase } from 'idb';
import { storeName } from './checks';

export const storeVersion = 2;

// Rows as they lie in the tables. Their payloads are whatever was stored, so
// they are read as unknown and checked on the way out.
export type ProfileRow = { key: string; value: unknown };
export type EventRow = { id?: number; event: unknown };
export type KeyRow = { id: string; publicKey: unknown; privateKey: unknown };

export interface AmbrinSchema extends DBSchema {
  profile: { key: string; value: ProfileRow };
  events: { key: number; value: EventRow };
  keys: { key: string; value: KeyRow };
}

export type Database = IDBPDatabase<AmbrinSchema>;

export const noop = (): void => {};

/** Opens the database at this version, making or upgrading its tables. */
export function openDatabase(factory: IDBFactory | undefined): Promise<Database> {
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

/** Aborts a transaction that may already have ended; the caller reports the first error. */
export function abortQuietly(tx: { abort(): void }): void {
  try {
    tx.abort();
  } catch {
    // already finished or aborted
  }
}
