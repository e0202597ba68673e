// Builds the sunset services and the wiring from what the page has: the store,
// the device's zone and guessed town, the catalogue, the identity work, the
// clock, the storage manager and the means to save a file. The store's calls
// go through under their own names; the wiring adds only what the store
// lacks (a rose brought back from a chosen file, among others). Everything
// comes in as an argument, so the services can be made anywhere with
// stand-ins.

import type { ViewIdentity } from '../keeping/identity';
import type { Town } from '../model/records';
import type { Store } from '../keeping/store';
import { roseFileLimits } from '../keeping/rose-file';
import { hasRoomFor, keepFailure, type StorageEstimator } from '../keeping/room';
import type { Sentence } from '../model/petals';
import { catalogueLoader, type CatalogueModule } from '../places/load-catalogue';
import {
  roseStoreCalls,
  sunsetStoreCalls,
  type BringBackRose,
  type KeepingAnswer,
  type KeepingServices,
  type SaveFile,
  type SunsetServices,
  type Wiring,
} from '../views/services';

/** Written into every care event and opened petal. */
export const clientVersion: string = __AMBRIN_VERSION__;

/** No sentence ships with this version, so no folded petal is ever offered. */
export const sentences: readonly Sentence[] = Object.freeze([]);

/** The system's IANA time zone, as the platform's date formatting resolves it with no zone given. */
export function readDeviceZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/**
 * Works a value out at its first use and keeps it. The device's zone is
 * read so: the platform's first date formatting takes a while, and the first
 * view (the gardener choice) needs no zone.
 */
export function atFirstUse<T>(work: () => T): () => T {
  let kept: { readonly value: T } | undefined;
  return () => (kept ??= { value: work() }).value;
}

// ---------------------------------------------------------------------------
// The town catalogue

export type CatalogueImporter = () => Promise<CatalogueModule>;

/** Brings in the catalogue, which the bundler keeps as a chunk of its own. */
export const importCatalogue: CatalogueImporter = () => import('../places/catalogue');

// ---------------------------------------------------------------------------
// The store's calls, handed on

/** The named calls of the store, each bound to it, under the store's own names. */
function storeCallsOf<N extends keyof Store>(store: Pick<Store, N>, names: readonly N[]): Pick<Store, N> {
  const calls: Partial<Pick<Store, N>> = {};
  for (const name of names) {
    const call = store[name] as (...args: unknown[]) => unknown;
    calls[name] = ((...args: unknown[]) => call.apply(store, args)) as Store[N];
  }
  return calls as Pick<Store, N>;
}

// ---------------------------------------------------------------------------
// The sunset services

type SunsetCall = (typeof sunsetStoreCalls)[number];

export type SunsetDeps = {
  readonly store: Pick<Store, SunsetCall>;
  /** The town guessed from the device's zone, asked for at each read of the services' `guess`. */
  readonly guess: () => Town | null;
  readonly importCatalogue: CatalogueImporter;
  readonly now: () => number;
};

export function makeSunsetServices(deps: SunsetDeps): SunsetServices {
  const { now } = deps;
  return {
    ...storeCallsOf(deps.store, sunsetStoreCalls),
    // One load for every search made while it runs; a failed load is forgotten.
    search: catalogueLoader(deps.importCatalogue),
    now: () => now(),
    get guess() {
      return deps.guess();
    },
  };
}

// ---------------------------------------------------------------------------
// Keeping the storage

/** The Storage Manager, or whatever part of it the platform offers. */
export type StorageManagerLike = {
  readonly persisted?: () => Promise<boolean>;
  readonly persist?: () => Promise<boolean>;
};

export function makeKeeping(storage: StorageManagerLike | null | undefined): KeepingServices {
  return {
    where: 'app',
    persisted: async (): Promise<KeepingAnswer> =>
      typeof storage?.persisted === 'function' ? (await storage.persisted()) === true : null,
    persist: async (): Promise<KeepingAnswer> =>
      typeof storage?.persist === 'function' ? (await storage.persist()) === true : null,
  };
}

// ---------------------------------------------------------------------------
// Bringing a rose back from a file

/**
 * Brings a chosen file in through the store, after its size and the room it
 * needs: a file too large for any garden, or one the device plainly has no
 * room for, is refused before a byte of it is read. A storage failure is
 * told apart from a file that holds no rose.
 */
export function makeBringBackRose(
  store: Pick<Store, 'importRoseFile'>,
  storage: StorageEstimator | null | undefined,
): BringBackRose {
  return async (file, currentKey) => {
    if (file.size > roseFileLimits.bytes) return { kind: 'too-large' };
    if ((await hasRoomFor(file.size, storage)) === false) return { kind: 'no-room' };
    try {
      const outcome = await store.importRoseFile(file, currentKey);
      return outcome.kind === 'rose' ? { kind: 'rose', counts: outcome.counts } : { kind: outcome.kind };
    } catch (error) {
      return { kind: keepFailure(error, await hasRoomFor(file.size, storage)), error };
    }
  };
}

// ---------------------------------------------------------------------------
// Saving a file

export const fileSavedEvent = 'ambrin-file-saved';
/** How long a download's temporary address outlives the click that started it. */
export const downloadReleaseMs = 10000;

type SaveBridge = { readonly save: (fileName: string, text: string) => unknown };

export type SaveHost = {
  /** The page's global scope; a host may put a save bridge on it as `ambrinFile`. */
  readonly window: Pick<Window, 'addEventListener' | 'removeEventListener'>;
  readonly document: Pick<Document, 'createElement' | 'body'>;
  readonly urls: { createObjectURL(blob: Blob): string; revokeObjectURL(url: string): void };
  readonly setTimeout: (run: () => void, ms: number) => unknown;
};

function bridgeOf(scope: object): SaveBridge | null {
  const bridge: unknown = (scope as { ambrinFile?: unknown }).ambrinFile;
  if (typeof bridge !== 'object' || bridge === null) return null;
  return typeof (bridge as { save?: unknown }).save === 'function' ? (bridge as SaveBridge) : null;
}

export function makeSaveFile(host: SaveHost): SaveFile {
  let waiting: Promise<boolean> | null = null;

  function throughBridge(bridge: SaveBridge, fileName: string, text: string): Promise<boolean> {
    // A save screen is already open: this call shares its answer and saves nothing of its own.
    if (waiting) return waiting;
    let answer!: (saved: boolean) => void;
    const wait = new Promise<boolean>((resolve) => (answer = resolve));
    waiting = wait;
    let done = false;
    const finish = (saved: boolean) => {
      if (done) return;
      done = true;
      host.window.removeEventListener(fileSavedEvent, onSaved);
      if (waiting === wait) waiting = null;
      answer(saved);
    };
    const failed = (error: unknown) => {
      console.error('keep: the app could not open the save screen', error);
      finish(false);
    };
    function onSaved(event: Event) {
      finish((event as Event & { readonly detail?: unknown }).detail === true);
    }
    host.window.addEventListener(fileSavedEvent, onSaved);
    try {
      const started = bridge.save(fileName, text);
      // A bridge that answers with a promise may also fail later; no event would come then.
      if (typeof (started as PromiseLike<unknown> | null)?.then === 'function') {
        Promise.resolve(started).catch(failed);
      }
    } catch (error) {
      failed(error);
    }
    return wait;
  }

  function asDownload(fileName: string, text: string): undefined {
    const address = host.urls.createObjectURL(new Blob([text], { type: 'application/json' }));
    try {
      const link = host.document.createElement('a');
      link.href = address;
      link.download = fileName;
      host.document.body.append(link);
      link.click();
      link.remove();
    } finally {
      // The download has only started when the click returns; the address must outlive it.
      host.setTimeout(() => host.urls.revokeObjectURL(address), downloadReleaseMs);
    }
    return undefined;
  }

  return (fileName, text) => {
    const bridge = bridgeOf(host.window);
    return bridge ? throughBridge(bridge, fileName, text) : asDownload(fileName, text);
  };
}

/** The page's own save host. */
export function pageSaveHost(): SaveHost {
  return {
    window,
    document,
    urls: URL,
    setTimeout: (run, ms) => setTimeout(run, ms),
  };
}

// ---------------------------------------------------------------------------
// The wiring

export type WiringDeps = {
  readonly store: Pick<Store, (typeof roseStoreCalls)[number] | 'importRoseFile'>;
  /** The device's zone, asked for at each read of the wiring's `deviceZone`. */
  readonly deviceZone: () => string;
  readonly identity: () => Promise<ViewIdentity>;
  readonly now: () => number;
  readonly keeping: KeepingServices;
  /** The platform's storage estimate, asked whether a chosen file fits. */
  readonly storage: StorageEstimator | null | undefined;
  readonly saveFile: SaveFile;
};

export function makeWiring(deps: WiringDeps): Wiring {
  const { store, keeping, now } = deps;
  let askedToKeep = false;

  async function appendCare(event: Parameters<Wiring['appendCare']>[0]): Promise<void> {
    await store.appendCare(event);
    // Once the garden holds care worth keeping, ask the browser once not to clear it.
    if (askedToKeep) return;
    askedToKeep = true;
    const failed = (error: unknown) => console.error('keep: asking the browser to keep the garden failed', error);
    try {
      keeping.persist().catch(failed);
    } catch (error) {
      failed(error);
    }
  }

  return {
    ...storeCallsOf(store, roseStoreCalls),
    appendCare,
    identity: deps.identity,
    sentences,
    clientVersion,
    now: () => now(),
    saveFile: deps.saveFile,
    bringBackRose: makeBringBackRose(store, deps.storage),
    keeping,
    installHint: false,
    get deviceZone() {
      return deps.deviceZone();
    },
  };
}
