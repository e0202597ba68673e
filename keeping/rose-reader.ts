// Reading a chosen rose file: its size first, then its text as JSON, then the
// rose file's check. The worker runs this (./rose-reader-worker), and so
// does the page where no worker can be made (./rose-reading).

import { asRoseFile, roseFileLimits, type RoseFile } from './rose-file';

/** What a chosen file turned out to hold. */
export type RoseReading =
  | { readonly kind: 'rose'; readonly doc: RoseFile }
  | { readonly kind: 'too-large' }
  | { readonly kind: 'not-a-rose' };

/** A chosen file: its size in bytes and its whole text. */
export type RoseSource = { readonly size: number; text(): Promise<string> };

/** The worker's side of the exchange, and the page's when no worker can be made. */
export async function readRose(file: RoseSource): Promise<RoseReading> {
  // Refused before a byte is read: no real garden is this large.
  if (!(file.size <= roseFileLimits.bytes)) return { kind: 'too-large' };
  let text: string;
  try {
    text = await file.text();
  } catch {
    return { kind: 'not-a-rose' };
  }
  return readRoseText(text);
}

/** A rose file's text, parsed and checked. */
export function readRoseText(text: string): RoseReading {
  // A UTF-8 byte is at least one character, so a text within the byte limit is within this too.
  if (text.length > roseFileLimits.bytes) return { kind: 'too-large' };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { kind: 'not-a-rose' };
  }
  const doc = asRoseFile(value);
  return doc === undefined ? { kind: 'not-a-rose' } : { kind: 'rose', doc };
}
