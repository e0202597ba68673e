// The two service objects the app root hands to the page shell. Views reach the
// store, the catalogue, the clock and the platform only through these, so a
// view can be shown with any other services of the same shape.

import type { ViewIdentity } from '../keeping/identity';
import type { CareEvent, GardenerLook, Key, KeyList, OpenedPetal, SunsetPlace, Town } from '../model/records';
import type { RoseFile } from '../keeping/rose-file';
import type { ImportCounts } from '../keeping/store';
import type { Sentence } from '../model/petals';

/** Calls the listener, with no argument, on each matching notice from another page; gives the operation that stops it. */
export type ChangesOperation = (listener: () => void) => () => void;

/** Reading, saving and searching the sunset place; the clock. */
export type SunsetServices = {
  /** The town guessed from the device's time zone at start, or null. */
  readonly guess: Town | null;
  /** Towns matching the text, best first (at most 8); loads the catalogue on first use. */
  readonly search: (text: string) => Promise<readonly Town[]>;
  readonly load: () => Promise<SunsetPlace | null>;
  readonly save: (place: SunsetPlace) => Promise<void>;
  /** Milliseconds since the Unix epoch. */
  readonly now: () => number;
  /** Listens for a sunset place saved on another page. */
  readonly changes: ChangesOperation;
};

export type GardenerServices = {
  readonly load: () => Promise<GardenerLook | null>;
  readonly save: (look: GardenerLook) => Promise<void>;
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

/** Everything the rose screen and the sections inside it use, with the gardener services of the page shell. */
export type Wiring = {
  readonly identity: () => Promise<ViewIdentity>;
  readonly loadCare: () => Promise<CareEvent[]>;
  readonly appendCare: (event: CareEvent) => Promise<void>;
  readonly sentences: readonly Sentence[];
  readonly loadOpened: () => Promise<OpenedPetal[]>;
  readonly appendOpened: (petal: OpenedPetal) => Promise<void>;
  readonly gardener: GardenerServices;
  /** Listens for care log changes made on another page. */
  readonly changes: ChangesOperation;
  readonly clientVersion: string;
  /** The device's IANA time-zone name. */
  readonly deviceZone: string;
  readonly now: () => number;
  readonly pastKeys: () => Promise<KeyList>;
  readonly exportRose: (currentKey: Key) => Promise<RoseFile>;
  /** `file` is the parsed JSON of a chosen file, checked by the store. */
  readonly importRose: (file: unknown, currentKey: Key) => Promise<ImportCounts>;
  readonly saveFile: SaveFile;
  readonly keeping: KeepingServices;
  readonly installHint: boolean;
};
