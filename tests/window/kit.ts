// What the window tests do in the game's page through the probe, with the
// page's own records and store: a garden seeded as a player's device holds
// it after many days, and what the store holds, read back. Built into one
// script (build/window-kit/kit.js, the global `ambrinKit`) that the probe
// puts before every script it runs, so no window script restates the store.

import { selfRowId, storeName } from '../../keeping/checks';
import { encodeKey } from '../../keeping/identity';
import { openStore } from '../../keeping/store';
import { localDay } from '../../model/calendar';
import { careEvent, type CareAct, type CareEvent, type GardenerLook, type Town } from '../../model/records';

declare const __AMBRIN_VERSION__: string;

const hour = 3_600_000;
const day = 24 * hour;

/** The seeded garden's town, gardener and key pair: fixed, so the day's chances and the pictures never change. */
export const seededTown: Town = {
  name: 'Lisbon',
  region: 'Lisboa',
  country: 'Portugal',
  lat: 38.7227,
  lon: -9.1449,
  timeZone: 'Europe/Lisbon',
};
export const seededLook: GardenerLook = {
  presentation: 'girl',
  skin: 'skin-3',
  hair: 'braids',
  hairColour: 'auburn',
  clothes: 'sage',
  hat: 'straw-hat',
};
const seededPoint = {
  kty: 'EC',
  crv: 'P-256',
  x: 'Xe9yXPIjQnLl1KELklQwdNFcYehNoJl5JaK__iWmOmM',
  y: '424nbKR59SWkPebNupCRK6NCcFWsI9LVyuKbKxLBZDU',
};
const seededSecret = 'drLu5vbYNup9Anw74o6BZGcgLQwj3sfaIYAoVrjSPkU';
const curve = { name: 'ECDSA', namedCurve: 'P-256' };

// Four acts a day, the last on the evening before today. The first pour
// lifts her from her starting water to where one pour a day (giving back
// what a day takes) always finds her short of enough and leaves her well.
const dailyActs: readonly { readonly at: number; readonly act: CareAct; readonly amount?: number }[] = [
  { at: 8, act: 'water', amount: 0.5 },
  { at: 11, act: 'weed' },
  { at: 15, act: 'shade' },
  { at: 19, act: 'petals' },
];
const firstPour = 0.6;

/** `careEvents` events, four a day, on the days before the UTC day of `now`. */
export function seededCare(publicKey: string, careEvents: number, now: number): CareEvent[] {
  const startOfToday = now - (now % day);
  return Array.from({ length: careEvents }, (_, index) => {
    const { at, act, amount } = dailyActs[index % dailyActs.length];
    const daysBack = Math.ceil((careEvents - index) / dailyActs.length);
    const ts = startOfToday - daysBack * day + at * hour;
    return careEvent({
      ts,
      localDay: localDay(ts, seededTown.timeZone),
      from: publicKey,
      to: publicKey,
      act,
      trace: 'petal:rose',
      messageId: null,
      clientVersion: __AMBRIN_VERSION__,
      amount: amount === undefined ? undefined : index === 0 ? firstPour : amount,
    });
  });
}

export type Seeded = {
  readonly publicKey: string;
  readonly events: number;
  readonly first: string | null;
  readonly last: string | null;
};

/**
 * The page makes the device's key on its first screen, so on an empty store it
 * may have kept one before this script ran; the store never replaces a kept
 * key, so the seeded pair takes that row's place here.
 */
async function replaceIdentity(publicKey: string, privateKey: CryptoKey): Promise<void> {
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(storeName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    await new Promise<void>((resolve, reject) => {
      const tx = db.transaction('keys', 'readwrite');
      tx.objectStore('keys').put({ id: selfRowId, publicKey, privateKey });
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}

/** Writes the seeded garden through the game's store: its key pair, gardener, town and `careEvents` care events. */
export async function seedGarden({ careEvents }: { readonly careEvents: number }): Promise<Seeded> {
  const privateKey = await crypto.subtle.importKey('jwk', { ...seededPoint, d: seededSecret }, curve, false, ['sign']);
  const publicPart = await crypto.subtle.importKey('jwk', seededPoint, curve, true, ['verify']);
  const publicKey = encodeKey(await crypto.subtle.exportKey('raw', publicPart));
  const events = seededCare(publicKey, careEvents, Date.now());
  const store = openStore(undefined, { channel: null });
  try {
    const kept = await store.keepIdentity({ publicKey, privateKey });
    if (kept.publicKey !== publicKey) await replaceIdentity(publicKey, privateKey);
    await store.saveGardener(seededLook);
    await store.saveSunsetPlace({ kind: 'town', town: seededTown });
    const file = { format: 'ambrin-rose', version: 2, keys: [publicKey], events, opened: [] };
    await store.importRose(file, publicKey);
  } finally {
    store.close();
  }
  return { publicKey, events: events.length, first: events[0]?.localDay ?? null, last: events.at(-1)?.localDay ?? null };
}

export type Held = {
  readonly gardener: GardenerLook | null;
  readonly place: unknown;
  readonly care: readonly CareAct[];
};

/** What the game's store holds: the gardener, the sunset place and the acts of the care log, in order. */
export async function storeHolds(): Promise<Held> {
  const store = openStore(undefined, { channel: null });
  try {
    return {
      gardener: await store.loadGardener(),
      place: await store.loadSunsetPlace(),
      care: (await store.loadCare()).map((event) => event.act),
    };
  } finally {
    store.close();
  }
}
