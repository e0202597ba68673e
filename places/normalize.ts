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
 * Stands in a text for each code unit past Latin-1, which is kept apart in
 * order: a text of Latin-1 alone is held one byte a character, and engines
 * lower-case and search such text several times faster.
 */
export const wideStandIn = '\x80';

/** The text with each stand-in replaced by the next of `wide`'s code units, in order. */
export function withWide(text: string, wide: string): string {
  let next = 0;
  return wide === '' ? text : text.replace(/\x80/g, () => wide[next++]);
}

/**
 * normalize() of every piece of a text whose pieces are separated by "\n" or
 * "|", a whole column at a time rather than one call per piece. `wide` holds
 * the code units the text's stand-ins stand for.
 *
 * Most of the catalogue is ASCII, which needs only lower-casing and plain
 * patterns; the Unicode steps run only on the runs of other characters,
 * which makes the index build about twice as fast. Lower-casing the whole
 * text first changes nothing: marks are skipped when the case of a letter
 * depends on its neighbours, and the separators are neither marks nor cased.
 * The code units a stand-in holds the place of are lower-cased with their
 * run, after the marks are gone, as normalize() does.
 * A test holds the result against normalize() for every piece of the catalogue.
 */
export function normalizePieces(text: string, wide = ''): string {
  const cache = new Map<string, string>();
  let next = 0;
  const spaced = text
    .toLowerCase()
    .replace(/[^\x00-\x7f]+/g, (run) =>
      normalizeRun(run.includes(wideStandIn) ? run.replace(/\x80/g, () => wide[next++]) : run, cache),
    )
    // What is left to clear is ASCII: runs of anything but a-z, 0-9 and the
    // separators (and the spaces normalizeRun made) become one space. A
    // single space, by far the most common run, is passed over as it stands.
    .replace(/ *[^a-z0-9 \n|\x80-\uffff][^a-z0-9\n|\x80-\uffff]*| {2,}/g, ' ')
    // Each piece loses the single space at either end (rare: one pass finds them).
    .replace(/ [\n|] ?|[\n|] /g, (edge) => edge.replaceAll(' ', ''));
  const start = spaced.startsWith(' ') ? 1 : 0;
  const end = spaced.endsWith(' ') ? spaced.length - 1 : spaced.length;
  return spaced.slice(start, Math.max(start, end));
}
