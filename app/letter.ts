// The letter's small markup: headings, paragraphs, lists, emphasis and links
// to https pages or telephone numbers. Comments are cut out; everything else
// is plain text. Parsing never fails and never produces markup: the view
// renders these blocks as elements, so nothing in the letter becomes HTML.

/** A piece of running text. */
export type Inline =
  | { readonly kind: 'text'; readonly text: string }
  | { readonly kind: 'em'; readonly text: string }
  | { readonly kind: 'link'; readonly text: string; readonly href: string };

/** One block of the letter, in the order of the text. */
export type Block =
  | { readonly kind: 'heading'; readonly level: 2 | 3; readonly inlines: readonly Inline[] }
  | { readonly kind: 'paragraph'; readonly inlines: readonly Inline[] }
  | { readonly kind: 'list'; readonly items: readonly (readonly Inline[])[] };

const COMMENT = /<!--[\s\S]*?-->/g;
const HEADING = /^(#{1,6})\s+(.+)$/;
const ITEM = /^[-*]\s+(.+)$/;
const INLINE =
  /\[([^\]\n]+)\]\(((?:[^()\n]|\([^()\n]*\))+)\)|\*([^*\n]+)\*|_([^_\n]+)_/g;
const SAFE_TARGET = /^(?:https:\/\/\S+|tel:\+?[\d ()-]+)$/i;

/** Turns the letter's text into blocks; any text gives a (possibly empty) list. */
export function parseLetter(text: string): Block[] {
  if (typeof text !== 'string') return [];
  const lines = text.replace(/\r\n?/g, '\n').replace(COMMENT, '').split('\n');

  const blocks: Block[] = [];
  let paragraph: string[] = [];
  let items: Inline[][] = [];

  const endPending = (): void => {
    if (paragraph.length > 0) {
      blocks.push({ kind: 'paragraph', inlines: parseInlines(paragraph.join(' ')) });
    }
    if (items.length > 0) blocks.push({ kind: 'list', items });
    paragraph = [];
    items = [];
  };

  for (const raw of lines) {
    const line = raw.trim();
    if (line === '') {
      endPending();
      continue;
    }
    const heading = HEADING.exec(line);
    if (heading) {
      endPending();
      blocks.push({
        kind: 'heading',
        level: heading[1].length === 1 ? 2 : 3,
        inlines: parseInlines(heading[2]),
      });
      continue;
    }
    const item = ITEM.exec(line);
    if (item) {
      if (paragraph.length > 0) endPending();
      items.push(parseInlines(item[1]));
      continue;
    }
    if (items.length > 0) endPending();
    paragraph.push(line);
  }
  endPending();
  return blocks;
}

/**
 * Reads emphasis and links from a piece of text. Link and emphasis texts are
 * taken as they are; a link whose target is not an https address or a
 * telephone number keeps only its text, as plain text.
 */
export function parseInlines(text: string): Inline[] {
  const inlines: Inline[] = [];
  const addText = (piece: string): void => {
    if (piece === '') return;
    const last = inlines[inlines.length - 1];
    if (last?.kind === 'text') inlines[inlines.length - 1] = { kind: 'text', text: last.text + piece };
    else inlines.push({ kind: 'text', text: piece });
  };

  let from = 0;
  for (const match of text.matchAll(INLINE)) {
    addText(text.slice(from, match.index));
    from = match.index + match[0].length;
    const [, linkText, target, starred, underlined] = match;
    if (linkText !== undefined && target !== undefined) {
      const href = target.trim();
      if (SAFE_TARGET.test(href)) inlines.push({ kind: 'link', text: linkText, href });
      else addText(linkText);
    } else {
      inlines.push({ kind: 'em', text: starred ?? underlined ?? '' });
    }
  }
  addText(text.slice(from));
  return inlines;
}

/** Whether a link target opens in place (telephone numbers) rather than in a new browsing context. */
export function opensInPlace(href: string): boolean {
  return href.startsWith('tel:');
}
