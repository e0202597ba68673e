import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { encodeKey, identityForViews, makeIdentity, type IdentityKeeping } from './identity';
import type { Identity } from './checks';
import { isIdentity } from './checks';
import { openStore, type Store } from './store';
import { freshDb, openRaw } from './testing/fake-db';

let stores: Store[] = [];
let error: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  for (const store of stores) store.close();
  stores = [];
  vi.restoreAllMocks();
});
function storeOn(options = freshDb().options): Store {
  const store = openStore(options, { channel: null });
  stores.push(store);
  return store;
}

describe('encodeKey', () => {
  it.each([
    [[], ''],
    [[0x66], 'Zg'],
    [[0x66, 0x6f], 'Zm8'],
    [[0x66, 0x6f, 0x6f], 'Zm9v'],
    [[0xfb, 0xff], '-_8'],
    [[0xfb, 0xef, 0xbe], '----'],
    [[0xff, 0xff, 0xff], '____'],
    [[0, 0, 0, 0], 'AAAAAA'],
  ])('encodes %j as %s', (bytes, text) => {
    expect(encodeKey(new Uint8Array(bytes))).toBe(text);
    expect(encodeKey(new Uint8Array(bytes).buffer)).toBe(text);
  });

  it('matches URL-safe Base64 for every byte value', () => {
    const bytes = new Uint8Array(256).map((_, i) => i);
    for (let n = 0; n <= 5; n++) {
      const slice = bytes.subarray(n);
      expect(encodeKey(slice)).toBe(Buffer.from(slice).toString('base64url'));
    }
  });
});

describe('makeIdentity', () => {
  it('makes an 87-character public key text and a private key that cannot be exported', async () => {
    const identity = await makeIdentity();
    expect(identity.publicKey).toMatch(/^B[A-Za-z0-9_-]{86}$/);
    expect(isIdentity(identity)).toBe(true);
    const key = identity.privateKey;
    expect(key.extractable).toBe(false);
    expect(key.type).toBe('private');
    expect(key.algorithm).toMatchObject({ name: 'ECDSA', namedCurve: 'P-256' });
    expect(key.usages).toEqual(['sign']);
    await expect(crypto.subtle.exportKey('pkcs8', key)).rejects.toBeDefined();
    await expect(crypto.subtle.exportKey('jwk', key)).rejects.toBeDefined();
  });

  it('asks for sign and verify, private key not extractable, from the facility given', async () => {
    const generateKey = vi.spyOn(crypto.subtle, 'generateKey');
    await makeIdentity(crypto);
    expect(generateKey).toHaveBeenCalledWith({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
  });

  it('fails when the facility cannot make the key', async () => {
    const failure = new DOMException('no', 'NotSupportedError');
    const facility = { subtle: { generateKey: () => Promise.reject(failure) } as unknown as SubtleCrypto };
    await expect(makeIdentity(facility)).rejects.toBe(failure);
  });
});

describe('the identity for the views', () => {
  function counting(): { make: () => Promise<Identity>; count: () => number } {
    let n = 0;
    return {
      make: () => {
        n += 1;
        return makeIdentity();
      },
      count: () => n,
    };
  }

  it('makes and keeps a key on a first visit and reads it on later visits', async () => {
    const db = freshDb();
    const first = counting();
    const identity = identityForViews(storeOn(db.options), first.make);
    const calls = await Promise.all([identity(), identity(), identity()]);
    expect(calls[0]).toEqual({ publicKey: calls[0].publicKey, kept: true });
    expect(calls[1]).toEqual(calls[0]);
    expect(calls[2]).toEqual(calls[0]);
    expect(await identity()).toEqual(calls[0]);
    expect(first.count()).toBe(1);

    const later = counting();
    expect(await identityForViews(storeOn(db.options), later.make)()).toEqual(calls[0]);
    expect(later.count()).toBe(0);
    expect(error).not.toHaveBeenCalled();
  });

  it('gives both pages the one identity kept when two start together', async () => {
    const db = freshDb();
    const [a, b] = await Promise.all([identityForViews(storeOn(db.options))(), identityForViews(storeOn(db.options))()]);
    expect(a.kept && b.kept).toBe(true);
    expect(a.publicKey).toBe(b.publicKey);
  });

  it('logs a failed read and goes on to make and keep a key', async () => {
    const store = storeOn();
    const failure = new Error('read failed');
    const keeper: IdentityKeeping = {
      loadIdentity: () => Promise.reject(failure),
      keepIdentity: (identity) => store.keepIdentity(identity),
    };
    const got = await identityForViews(keeper)();
    expect(got.kept).toBe(true);
    expect(error).toHaveBeenCalledWith('identity: the device could not read the kept key', failure);
    expect((await store.loadIdentity())?.publicKey).toBe(got.publicKey);
  });

  it('runs on a visit-only key when keeping fails, a different one each visit', async () => {
    const failure = new DOMException('full', 'QuotaExceededError');
    const keeper: IdentityKeeping = {
      loadIdentity: () => Promise.resolve(null),
      keepIdentity: () => Promise.reject(failure),
    };
    const one = await identityForViews(keeper)();
    const two = await identityForViews(keeper)();
    expect(one.kept).toBe(false);
    expect(two.kept).toBe(false);
    expect(one.publicKey).not.toBe(two.publicKey);
    expect(error).toHaveBeenCalledWith('identity: the device could not keep the key; this visit uses one that lasts until closing', failure);
  });

  it('runs on a visit-only key when a "self" row of another shape blocks keeping', async () => {
    const db = freshDb();
    const store = storeOn(db.options);
    await store.loadCare();
    const raw = await openRaw(db.factory);
    await raw.put('keys' as never, { id: 'self', publicKey: 'short', privateKey: 'bytes' } as never);
    raw.close();
    const one = await identityForViews(store)();
    const two = await identityForViews(store)();
    expect([one.kept, two.kept]).toEqual([false, false]);
    expect(one.publicKey).not.toBe(two.publicKey);
    expect(error).toHaveBeenCalledWith(
      'identity: the device could not keep the key; this visit uses one that lasts until closing',
      expect.objectContaining({ name: 'ConstraintError' }),
    );
  });

  it('keeps failing with the same error when no key can be made, without retrying', async () => {
    const failure = new Error('no crypto');
    let attempts = 0;
    const identity = identityForViews(storeOn(), () => {
      attempts += 1;
      return Promise.reject(failure);
    });
    await expect(identity()).rejects.toBe(failure);
    await expect(identity()).rejects.toBe(failure);
    expect(attempts).toBe(1);
  });
});
