// The rose file: the document that carries a rose's care log and keys from one
// device to another, its check, and the text it is written as.

import type { CareEvent, Key, KeyList, OpenedPetal } from '../model/records';
import { asCareEvent, asListOf, asOpenedPetal, isKeyList, ownMember, roseFormat } from './checks';

/** The document as written (always version 2), members in file order. */
export type RoseFile = {
  readonly format: typeof roseFormat;
  readonly version: 2;
  readonly keys: KeyList;
  readonly events: readonly CareEvent[];
  readonly opened: readonly OpenedPetal[];
};

/**
 * The most a rose file may hold. Ten years of daily care, four acts a day,
 * is about 15,000 care events and 5 MB of text; each limit leaves three to
 * four times that, and keeps a hostile file from freezing the page or
 * storing more than any garden could have grown. A key names one device or
 * install, and a garden meets a handful of them.
 */
export const roseFileLimits = { bytes: 16 * 1024 * 1024, keys: 256, events: 60_000, opened: 60_000 } as const;

/** Each key at its first place, later repeats left out. */
export function firstOfEach(keys: Iterable<Key>): Key[] {
  return [...new Set(keys)];
}

/** Builds the document to write from the current key, the past keys and the care log. */
export function buildRoseFile(
  currentKey: Key,
  pastKeys: KeyList,
  events: readonly CareEvent[],
  opened: readonly OpenedPetal[],
): RoseFile {
  return {
    format: roseFormat,
    version: 2,
    keys: firstOfEach([currentKey, ...pastKeys]),
    events: [...events],
    opened: [...opened],
  };
}

/**
 * Checks a parsed document, all or nothing. Reads versions 1 and 2 and gives
 * a version 2 document; other top-level members are ignored. A document over
 * any of the limits is refused.
 */
export function asRoseFile(value: unknown): RoseFile | undefined {
  try {
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return undefined;
    if (ownMember(value, 'format') !== roseFormat) return undefined;
    const version = ownMember(value, 'version');
    if (version !== 1 && version !== 2) return undefined;
    const keys = ownMember(value, 'keys');
    if (!isKeyList(keys) || keys.length === 0 || keys.length > roseFileLimits.keys) return undefined;
    const listed = ownMember(value, 'events');
    if (Array.isArray(listed) && listed.length > roseFileLimits.events) return undefined;
    const events = asListOf(listed, asCareEvent);
    if (events === undefined) return undefined;
    let opened: OpenedPetal[] | undefined;
    if (version === 1) {
      // Version 1 had no opened petals; a file that claims both is not one we wrote.
      if (Object.prototype.hasOwnProperty.call(value, 'opened')) return undefined;
      opened = [];
    } else {
      const listedOpened = ownMember(value, 'opened');
      if (Array.isArray(listedOpened) && listedOpened.length > roseFileLimits.opened) return undefined;
      opened = asListOf(listedOpened, asOpenedPetal);
      if (opened === undefined) return undefined;
    }
    return { format: roseFormat, version: 2, keys: firstOfEach(keys), events, opened };
  } catch {
    return undefined;
  }
}

/** The file's text: one blank of indent per level, members in order, no newline at the end. */
export function writeRoseFile(doc: RoseFile): string {
  return JSON.stringify(doc, null, 1);
}
