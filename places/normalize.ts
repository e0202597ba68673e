// The form of a text used for matching towns, one text at a time or a whole
// column at once.

/** The text in the form used for matching: no accents, lower case, words split by single spaces. */
export function normalize(text: string): string {
  // Marks go before lower-casing, so a dotted capital I becomes a plain i.
  return text
    .normalize('NFD')
    .replace(/\p{M}+/gu, '')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

/** normalize()'s first four steps, for a run of characters outside ASCII. */
function normalizeRun(run: string, cache: Map<string, string>): string {
  // The same few accented letters come back thousands of times.
  let normal = cache.get(run);
  if (normal === undefined) {
    normal = run
      .normalize('NFD')
      .replace(/\p{M}+/gu, '')
      .toLowerCase()
      .replace(/[^\p{L}\p{N}]+/gu, ' ');
    cache.set(run, normal);
  }
  return normal;
}

/**
 * normalize() of every piece of a text whose pieces are separated by "\n" or
 * "|", a whole column at a time rather than one call per piece.
 *
 * Most of the catalogue is ASCII, which needs only lower-casing and plain
 * patterns; the Unicode steps run only on the runs of other characters,
 * which makes the index build about twice as fast. Lower-casing the whole
 * text first changes nothing: marks are skipped when the case of a letter
 * depends on its neighbours, and the separators are neither marks nor cased.
 * A test holds the result against normalize() for every piece of the catalogue.
 */
export function normalizePieces(text: string, cache = new Map<string, string>()): string {
  const spaced = text
    .toLowerCase()
    .replace(/[^\x00-\x7f]+/g, (run) => normalizeRun(run, cache))
    // What is left to clear is ASCII: runs of anything but a-z, 0-9 and the
    // separators (and the spaces normalizeRun made) become one space.
    .replace(/[^a-z0-9\n|\x80-\uffff]+/g, ' ')
    // Each piece loses the single space at either end (rare: one pass finds them).
    .replace(/ [\n|] ?|[\n|] /g, (edge) => edge.replaceAll(' ', ''));
  const start = spaced.startsWith(' ') ? 1 : 0;
  const end = spaced.endsWith(' ') ? spaced.length - 1 : spaced.length;
  return spaced.slice(start, Math.max(start, end));
}
