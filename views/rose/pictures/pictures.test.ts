import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// Every picture of the game's screens. Some are put into the page's markup,
// where the content policy forbids style attributes, style elements and
// scripts, so each file is held to that here as well as to its frame.
const views = fileURLToPath(new URL('../../', import.meta.url));

const frames: readonly { folder: string; viewBox: string; names: readonly string[] }[] = [
  {
    folder: 'rose/pictures',
    viewBox: '0 0 384 1024',
    names: ['bud', 'opening', 'half-bloom', 'full-bloom', 'thirsty', 'too-full', 'windblown', 'blushing', 'waiting'],
  },
  // The chair scene's frame is two wide to three high; its horizon lies 40% down.
  { folder: 'sun/chair/pictures', viewBox: '0 0 400 600', names: ['garden-dusk'] },
  { folder: 'sun/chair/pictures', viewBox: '0 0 200 240', names: ['chair'] },
  { folder: 'rose/petal/pictures', viewBox: '0 0 512 512', names: ['folded'] },
];

interface Element {
  readonly name: string;
  readonly attributes: ReadonlyMap<string, string>;
  readonly children: readonly Element[];
}

const tagPattern = /<(\/?)([A-Za-z][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*"[^"<]*")*)\s*(\/?)>/y;
const attributePattern = /([\w:.-]+)\s*=\s*"([^"<]*)"/g;

/** A strict reader for the small subset of XML the pictures use: elements, attributes in double quotes, white space. */
function parseXml(text: string): Element {
  const stack: { name: string; attributes: Map<string, string>; children: Element[] }[] = [];
  let root: Element | undefined;
  let at = 0;
  while (at < text.length) {
    const gap = /\s*/y;
    gap.lastIndex = at;
    gap.exec(text);
    at = gap.lastIndex;
    if (at >= text.length) break;
    if (text[at] !== '<') throw new Error(`text outside an element at ${at}`);
    tagPattern.lastIndex = at;
    const tag = tagPattern.exec(text);
    if (!tag) throw new Error(`malformed tag at ${at}: ${text.slice(at, at + 40)}`);
    at = tagPattern.lastIndex;
    const [, closing, name = '', attributeText = '', selfClosing] = tag;
    if (closing) {
      const open = stack.pop();
      if (open?.name !== name) throw new Error(`</${name}> closes <${open?.name ?? 'nothing'}>`);
      const element = { name: open.name, attributes: open.attributes, children: open.children };
      if (stack.length) stack[stack.length - 1]?.children.push(element);
      else root = element;
      continue;
    }
    if (root) throw new Error('content after the root element');
    const attributes = new Map<string, string>();
    for (const [, key = '', value = ''] of attributeText.matchAll(attributePattern)) {
      if (attributes.has(key)) throw new Error(`attribute ${key} twice on <${name}>`);
      attributes.set(key, value);
    }
    const element = { name, attributes, children: [] as Element[] };
    if (selfClosing) {
      if (stack.length) stack[stack.length - 1]?.children.push(element);
      else root = element;
    } else stack.push(element);
  }
  if (stack.length || !root) throw new Error('unclosed elements');
  return root;
}

function* walk(element: Element): Generator<Element> {
  yield element;
  for (const child of element.children) yield* walk(child);
}

/** What keeps a picture from being plain SVG in its frame, fit to be put into the page; empty when nothing does. */
function faults(text: string, viewBox: string): string[] {
  let root: Element;
  try {
    root = parseXml(text);
  } catch (error) {
    return [`not XML: ${(error as Error).message}`];
  }
  const found: string[] = [];
  if (root.name !== 'svg' || root.attributes.get('xmlns') !== 'http://www.w3.org/2000/svg') found.push('root is not an SVG element');
  if (root.attributes.get('viewBox') !== viewBox) found.push(`viewBox is ${root.attributes.get('viewBox')}`);
  const ids = new Set<string>();
  for (const element of walk(root)) {
    if (forbiddenElements.has(element.name)) found.push(`<${element.name}>`);
    for (const [key, value] of element.attributes) {
      if (key === 'style' || /^on/i.test(key)) found.push(`${key} attribute`);
      if (/^(inkscape|sodipodi|sketch|xmlns:)/.test(key)) found.push(`editor metadata ${key}`);
      const references = [...value.matchAll(/url\(([^)]*)\)/g)].map((match) => match[1] ?? '');
      if (key === 'href' || key === 'xlink:href') references.push(value);
      for (const reference of references) if (!/^#[\w-]+$/.test(reference)) found.push(`reference to ${reference}`);
      if (/\d\.\d\d/.test(value)) found.push(`${key}="${value}" has more than one decimal`);
    }
    const id = element.attributes.get('id');
    if (id !== undefined) ids.add(id);
  }
  for (const [, target = ''] of text.matchAll(/(?:href="#|url\(#)([\w-]+)/g)) {
    if (!ids.has(target)) found.push(`#${target} is not in the file`);
  }
  return found;
}

const forbiddenElements = new Set(['style', 'script', 'foreignObject', 'image', 'a', 'metadata']);

const pictures = frames.flatMap(({ folder, viewBox, names }) =>
  names.map((name) => {
    const file = `${folder}/${name}.svg`;
    return { file, viewBox, text: readFileSync(`${views}${file}`, 'utf8') };
  }),
);

describe('the screens’ pictures', () => {
  it('are exactly the pictures the screens name', () => {
    const folders = [...new Set(frames.map((frame) => frame.folder))];
    const found = folders.flatMap((folder) =>
      readdirSync(`${views}${folder}`)
        .filter((file) => file.endsWith('.svg'))
        .map((file) => `${folder}/${file}`),
    );
    expect(found.sort()).toEqual(pictures.map((picture) => picture.file).sort());
  });

  it.each(pictures)('$file is plain SVG in its frame', ({ text, viewBox }) => {
    expect(faults(text, viewBox)).toEqual([]);
  });

  it('name their parts apart, so that pictures put into one page cannot take each other’s gradients', () => {
    const ids = pictures.flatMap(({ text }) => [...text.matchAll(/\bid="([^"]+)"/g)].map((match) => match[1]));
    expect(new Set(ids).size).toBe(ids.length);
  });

  const box = '0 0 10 10';
  const svg = (inner: string, attributes = `viewBox="${box}"`) => `<svg xmlns="http://www.w3.org/2000/svg" ${attributes}>${inner}</svg>`;
  it.each([
    ['a plain picture', svg('<defs><path id="a-s" d="M0 0L1.5 2"/></defs><use href="#a-s" fill="url(#a-s)"/>'), []],
    ['broken nesting', svg('<g>'), ['not XML: </svg> closes <g>']],
    ['an attribute given twice', svg('<g a="1" a="2"/>'), ['not XML: attribute a twice on <g>']],
    ['another frame', svg('', 'viewBox="0 0 1 1"'), ['viewBox is 0 0 1 1']],
    ['a style attribute', svg('<g style="fill:red"/>'), ['style attribute']],
    ['a style element', svg('<style></style>'), ['<style>']],
    ['a script and a handler', svg('<script></script><g onclick="x"/>'), ['<script>', 'onclick attribute']],
    ['an outside reference', svg('<use href="a.svg#b"/><g fill="url(https://x/#y)"/>'), ['reference to a.svg#b', 'reference to https://x/#y']],
    ['a reference to nothing', svg('<use href="#gone"/>'), ['#gone is not in the file']],
    ['editor metadata', svg('<g inkscape:label="x"/>'), ['editor metadata inkscape:label']],
    ['long decimals', svg('<path d="M0.25 1"/>'), ['d="M0.25 1" has more than one decimal']],
  ])('the check finds %s', (_, text, expected) => {
    expect(faults(text, box)).toEqual(expected);
  });
});
