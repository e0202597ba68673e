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

/**
 * normalize()'s first four steps, for a run of characters outside ASCII in
 * which a wide code stands for its character in `wide`. Each character of
 * the result past Latin-1 is given as its stand-in (see withStandIns).
 */
function normalizeRun(run: string, wide: string, cache: Map<string, string>, standIns: string[]): string {
  // The same few runs come back thousands of times.
  let normal = cache.get(run);
  if (normal === undefined) {
    normal = withWide(run, wide)
      .normalize('NFD')
      .replace(/\p{M}+/gu, '')
      .toLowerCase()
      .replace(/[^\p{L}\p{N}]+/gu, ' ')
      .replace(/[^\x00-\xff]/g, (char) => standInFor(char, standIns));
    normal = heldOneByte(normal);
    cache.set(run, normal);
  }
  return normal;
}

/**
 * A normalised text holds no control characters, so those of 0x80 to 0x9f
 * stand in for the characters past Latin-1 in it while it is worked on: the
 * engine then holds the whole text one byte a character, and works through
 * it about twice as fast, where a single such character would make it hold
 * every one in two bytes. The few lines holding one are put back at the end.
 */
const firstStandIn = 0x80;
const standInCount = 0x20;
const anyStandIn = /[\x80-\x9f]/g;
const anyStandIns = /[\x80-\x9f]+/g;

/**
 * The same text made again from its character codes: what the Unicode
 * steps give back is held two bytes a character even when all of it is
 * Latin-1, and one such piece would make the whole text so.
 */
function heldOneByte(text: string): string {
  const codes: number[] = [];
  for (let at = 0; at < text.length; at++) codes.push(text.charCodeAt(at));
  return String.fromCharCode(...codes);
}

/** The stand-in for a character past Latin-1, listed in `standIns`; the character itself once all are taken. */
function standInFor(char: string, standIns: string[]): string {
  let at = standIns.indexOf(char);
  if (at < 0 && standIns.length < standInCount) at = standIns.push(char) - 1;
  return at < 0 ? char : String.fromCharCode(firstStandIn + at);
}

/** A normalised text with its stand-ins put back. */
function withStandIns(text: string, standIns: readonly string[]): string {
  return text.replace(anyStandIn, (code) => standIns[code.charCodeAt(0) - firstStandIn]);
}

/**
 * The stored town text is decomposed (NFD), with a code in place of each
 * combining mark and of each other character past Latin-1: the engine then
 * holds it one byte a character and lower-cases it quickly, and an accented
 * name packs beside its plain spelling. The commonest marks take these
 * characters, in the order of the layout's list of marks...
 */
export const markCodes = '!#%&*+;<=>@^_{}~';
/** ...and the other characters past Latin-1, rarer marks among them, 0x81 to 0x9f, in the order of the layout's list of them. */
export const firstWideCode = 0x81;
export const wideCodeCount = 0xa0 - firstWideCode;
const anyMarkCode = /[!#%&*+;<=>@^_{}~]/g;
const anyWideCode = /[\x81-\x9f]/g;
/** The text with each wide code replaced by the character it stands for in `wide`. */
export function withWide(text: string, wide: string): string {
  return wide === '' ? text : text.replace(anyWideCode, (code) => wide[code.charCodeAt(0) - firstWideCode]);
}

/** The stored text without its marks' codes: what the search needs of it. */
export const withoutMarkCodes = (text: string): string => text.replace(anyMarkCode, '');

/** A stored text as written: the codes put back, composed again (NFC). */
export function uncoded(text: string, marks: string, wide: string): string {
  const marked = text.replace(anyMarkCode, (code) => marks[markCodes.indexOf(code)]);
  return withWide(marked, wide).normalize('NFC');
}

/** What an alternate name holds in place of the town's name. */
export const namePlaceholder = '$';

/**
 * normalize() of every piece of a text whose pieces are separated by "\n" or
 * "|", a whole column at a time rather than one call per piece. `wide` holds
 * the characters the text's wide codes stand for (see withWide); a stored
 * text's mark codes are taken out before (withoutMarkCodes).
 *
 * Most of the catalogue is ASCII, which needs only lower-casing and plain
 * patterns; the Unicode steps run only on the runs of other characters,
 * which makes the index build about twice as fast. Lower-casing the whole
 * text first changes nothing: marks are skipped when the case of a letter
 * depends on its neighbours, and the separators are neither marks nor cased.
 * The characters a wide code stands for are lower-cased with their run,
 * after the marks are gone, as normalize() does. A "$", which the stored
 * town text puts where an alternate name holds the town's name, is kept as
 * if it were a letter and then filled with the line's normalised name (no
 * other text the catalogue normalises holds one).
 * A test holds the result against normalize() for every piece of the catalogue.
 */
export function normalizePieces(text: string, wide = ''): string {
  const standIns: string[] = [];
  const normal = normalizeWithStandIns(text, wide, standIns);
  return standIns.length === 0 ? normal : withStandIns(normal, standIns);
}

/**
 * normalizePieces() of a text, split into its lines. Only the lines holding
 * a character past Latin-1 (a few hundred of the catalogue's 7,342) are made
 * two bytes a character; each is found by walking the lines' lengths up to
 * it, which copies nothing.
 */
export function normalizeLines(text: string, wide = ''): string[] {
  const standIns: string[] = [];
  const normal = normalizeWithStandIns(text, wide, standIns);
  const lines = normal.split('\n');
  if (standIns.length === 0) return lines;
  anyStandIns.lastIndex = 0;
  // lineEnd: where the line break after `line` is in the whole text.
  for (let found = anyStandIns.exec(normal), line = 0, lineEnd = lines[0].length, done = -1; found; found = anyStandIns.exec(normal)) {
    while (found.index > lineEnd) lineEnd += lines[++line].length + 1;
    if (line !== done) lines[line] = withStandIns(lines[line], standIns);
    done = line;
  }
  return lines;
}

/** normalizePieces() with characters past Latin-1 given as stand-ins, listed in `standIns`. */
function normalizeWithStandIns(text: string, wide: string, standIns: string[]): string {
  const cache = new Map<string, string>();
  const spaced = text
    .toLowerCase()
    .replace(/[^\x00-\x7f]+/g, (run) => normalizeRun(run, wide, cache, standIns))
    // What is left to clear is ASCII: runs of anything but a-z, 0-9, the
    // separators and the placeholder (and the spaces normalizeRun made)
    // become one space. A single space, by far the most common run, is
    // passed over as it stands.
    .replace(/ *[^a-z0-9 \n|$\x80-\uffff][^a-z0-9\n|$\x80-\uffff]*| {2,}/g, ' ')
    // Each piece loses the single space at either end (rare), and each
    // placeholder takes its line's name, trimmed alike: one pass finds both.
    .replace(/ [\n|] ?|[\n|] |\$/g, (found: string, at: number, lines: string) => {
      if (found !== namePlaceholder) return found.replaceAll(' ', '');
      const start = lines.lastIndexOf('\n', at) + 1;
      return lines.slice(start, lines.indexOf('|', start)).trim();
    });
  const start = spaced.startsWith(' ') ? 1 : 0;
  const end = spaced.endsWith(' ') ? spaced.length - 1 : spaced.length;
  return spaced.slice(start, Math.max(start, end));
}
