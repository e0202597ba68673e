// What the screens receive from the page: the store's calls under the store's
// own names, and what the page adds beside them (the clock, the device's
// zone, the identity, the town search, saving a file, bringing a rose back
// from one, keeping the storage).
// The screens reach the store, the catalogue, the clock and the platform only
// through these, so a screen can be shown over any services of the same shape.
// A screen that needs one more stored value names the store's call here and
// uses it; the page's wiring hands on every call named.

import type { ViewIdentity } from '../keeping/identity';
import type { ImportCounts, Store } from '../keeping/store';
import type { Sentence } from '../model/petals';
import type { Key, Town } from '../model/records';

export type { ImportCounts };
export type { Notice } from '../keeping/notices';

/** The store's calls the sunset services hand on. */
export const sunsetStoreCalls = ['loadSunsetPlace', 'saveSunsetPlace', 'onChange'] as const;

/** The store's calls the rose screen, its sections and the gardener choice make. */
export const roseStoreCalls = [
  'loadCare',
  'appendCare',
  'loadOpened',
  'appendOpened',
  'loadPastKeys',
  'exportRose',
  'importRose',
  'loadGardener',
  'saveGardener',
  'onChange',
  // The rose's start on a long log: its kept summary and the rows after it.
  'loadLogStart',
  'loadLog',
  'keepLogSummary',
  // A first visit's rose screen: its first loads read while the gardener is chosen.
  'readRoseAhead',
] as const;

/** Reading, saving and searching the sunset place; the clock. */
export type SunsetServices = Pick<Store, (typeof sunsetStoreCalls)[number]> & {
  /** The town guessed from the device's time zone at start, or null. */
  readonly guess: Town | null;
  /** Towns matching the text, best first (at most 8); loads the catalogue on first use. */
  readonly search: (text: string) => Promise<readonly Town[]>;
  /** Milliseconds since the Unix epoch. */
  readonly now: () => number;
};

/** An answer about the storage being kept: null when the platform cannot say or ask. */
export type KeepingAnswer = boolean | null;

export type KeepingServices = {
  /** "app" when the garden lives in an app; any other text means a browser tab. */
  readonly where: string;
  readonly persisted: () => Promise<KeepingAnswer>;
  readonly persist: () => Promise<KeepingAnswer>;
};

/**
 * Saves a text as a file. Through a host's save bridge it gives later whether
 * the file was written; as a browser download it gives nothing at all.
 */
export type SaveFile = (fileName: string, text: string) => Promise<boolean> | undefined;

/** A chosen file: its size in bytes and its whole text. */
export type ChosenFile = { readonly size: number; text(): Promise<string> };

/**
 * What became of a rose file the player chose: brought in, with the counts
 * of what was new; refused for its size, for the room it needs, or for what
 * it holds; or not kept because the device's storage failed (`error` says
 * how). A file refused before it was read carries no error.
 */
export type BroughtBack =
  | { readonly kind: 'rose'; readonly counts: ImportCounts }
  | { readonly kind: 'too-large' }
  | { readonly kind: 'not-a-rose' }
  | { readonly kind: 'no-room'; readonly error?: unknown }
  | { readonly kind: 'not-kept'; readonly error: unknown };

/**
 * Brings a rose back from a chosen file: its size and the device's room
 * are asked first, then it is read, checked and merged into the care log
 * off the page's thread, and the other pages are told.
 */
export type BringBackRose = (file: ChosenFile, currentKey: Key) => Promise<BroughtBack>;

/** Everything the rose screen, the sections inside it and the gardener choice use. */
export type Wiring = Pick<Store, (typeof roseStoreCalls)[number]> & {
  readonly identity: () => Promise<ViewIdentity>;
  readonly sentences: readonly Sentence[];
  readonly clientVersion: string;
  /** The device's IANA time-zone name. */
  readonly deviceZone: string;
  readonly now: () => number;
  readonly saveFile: SaveFile;
  readonly bringBackRose: BringBackRose;
  readonly keeping: KeepingServices;
  readonly installHint: boolean;
};

/** The gardener's two calls, as the page shell reads and keeps the choice. */
export type GardenerServices = Pick<Wiring, 'loadGardener' | 'saveGardener'>;
