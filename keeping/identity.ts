// The device's identity: an ECDSA P-256 key pair made once on the device and
// kept in the store. Its public key, as text, names the giver of care and the
// rose; the private key stays a non-extractable key object.

import type { Key } from '../model/records';
import type { Identity } from './checks';
import type { Store } from './store';

/** What the views get: the public key, and whether the store kept it. */
export type ViewIdentity = { readonly publicKey: Key; readonly kept: boolean };

/** The part of the store the identity work uses. */
export type IdentityKeeping = Pick<Store, 'loadIdentity' | 'keepIdentity'>;

const urlSafeAlphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

/** Base64 with the URL-safe alphabet and no "=" padding. */
export function encodeKey(bytes: Uint8Array | ArrayBuffer): string {
  const b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let out = '';
  let i = 0;
  for (; i + 2 < b.length; i += 3) {
    const n = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    out += urlSafeAlphabet[n >> 18] + urlSafeAlphabet[(n >> 12) & 63] + urlSafeAlphabet[(n >> 6) & 63] + urlSafeAlphabet[n & 63];
  }
  const rest = b.length - i;
  if (rest === 1) {
    const n = b[i] << 16;
    out += urlSafeAlphabet[n >> 18] + urlSafeAlphabet[(n >> 12) & 63];
  } else if (rest === 2) {
    const n = (b[i] << 16) | (b[i + 1] << 8);
    out += urlSafeAlphabet[n >> 18] + urlSafeAlphabet[(n >> 12) & 63] + urlSafeAlphabet[(n >> 6) & 63];
  }
  return out;
}

/** Makes a new key pair; the private key can sign and verify but never be exported. */
export async function makeIdentity(facility: Pick<Crypto, 'subtle'> = globalThis.crypto): Promise<Identity> {
  const pair = await facility.subtle.generateKey({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
  const raw = await facility.subtle.exportKey('raw', pair.publicKey);
  return { publicKey: encodeKey(raw), privateKey: pair.privateKey };
}

async function findIdentity(store: IdentityKeeping, make: () => Promise<Identity>): Promise<ViewIdentity> {
  try {
    const kept = await store.loadIdentity();
    if (kept !== null) return { publicKey: kept.publicKey, kept: true };
  } catch (error) {
    console.error('identity: the device could not read the kept key', error);
  }
  // A failure to make a key ends the work here; it is not retried.
  const made = await make();
  try {
    // Another page may have kept one a moment ago; then that one is given back.
    const kept = await store.keepIdentity(made);
    return { publicKey: kept.publicKey, kept: true };
  } catch (error) {
    console.error('identity: the device could not keep the key; this visit uses one that lasts until closing', error);
    return { publicKey: made.publicKey, kept: false };
  }
}

/** The performance mark made when the device's key is ready for the views (found, or made and kept). */
export const KEY_READY = 'identity: key ready';

/**
 * The identity operation for the views. The first call starts the work; every
 * later call gives the same result (the same pending work while it runs, and
 * the same failure if it failed).
 */
export function identityForViews(
  store: IdentityKeeping,
  make: () => Promise<Identity> = () => makeIdentity(),
): () => Promise<ViewIdentity> {
  let work: Promise<ViewIdentity> | undefined;
  return () =>
    (work ??= findIdentity(store, make).then((identity) => {
      performance.mark(KEY_READY);
      return identity;
    }));
}
