// The shapes every picture of the game is drawn from, and the one function
// that turns them into SVG markup. A picture is data (lists of shapes); its
// component puts the markup into the page. Presentation attributes only,
// never a style, and every value escaped, since the markup goes into the page
// as it is.

import { palette } from './palette';

/** Width of an outline: the edge of a filled shape, and each side of a stroke's outline. */
export const OUTLINE_WIDTH = 1.5;

type Common = {
  /** A class for the style sheet (an animation, or a test's handle). */
  readonly cls?: string;
  readonly opacity?: number;
};

/** A filled shape is outlined in ink unless it is `plain`; `edge` sets its outline's width. */
type Filled = Common & { readonly fill: string; readonly plain?: boolean; readonly edge?: number };

export type Shape =
  | (Filled & { readonly kind: 'path'; readonly d: string })
  | (Filled & { readonly kind: 'circle'; readonly cx: number; readonly cy: number; readonly r: number })
  | (Filled & { readonly kind: 'ellipse'; readonly cx: number; readonly cy: number; readonly rx: number; readonly ry: number })
  | (Filled & {
      readonly kind: 'rect';
      readonly x: number;
      readonly y: number;
      readonly width: number;
      readonly height: number;
      readonly rx?: number;
    })
  /**
   * A line in its colour laid over a wider ink line of the same path, so it
   * reads as an outlined rod; `edge` is the outline's width on each side.
   */
  | (Common & { readonly kind: 'stroke'; readonly d: string; readonly width: number; readonly colour: string; readonly edge?: number })
  /** A plain line in its colour. */
  | (Common & { readonly kind: 'line'; readonly d: string; readonly width: number; readonly colour: string })
  /** Shapes moved, faded or clipped together; `edge` sets the outline width inside. */
  | (Common & {
      readonly kind: 'group';
      readonly transform?: string;
      readonly clip?: string;
      readonly edge?: number;
      readonly shapes: readonly Shape[];
    });

type Value = string | number | undefined;

const ESCAPES: Readonly<Record<string, string>> = { '&': '&amp;', '"': '&quot;', '<': '&lt;', '>': '&gt;' };

/** Attributes as markup, every value escaped; an undefined value is left out. */
function attributes(pairs: readonly (readonly [string, Value])[]): string {
  let text = '';
  for (const [name, value] of pairs) {
    if (value !== undefined) text += ` ${name}="${String(value).replace(/[&"<>]/g, (c) => ESCAPES[c])}"`;
  }
  return text;
}

function element(name: string, pairs: readonly (readonly [string, Value])[]): string {
  return `<${name}${attributes(pairs)}/>`;
}

/** What every filled shape ends with: its paint and its outline. */
function paint(shape: Filled): (readonly [string, Value])[] {
  return [
    ['fill', shape.fill],
    ['stroke', shape.plain ? 'none' : palette.ink],
    ['stroke-width', shape.plain ? undefined : shape.edge],
    ['opacity', shape.opacity],
    ['class', shape.cls],
  ];
}

function markupOf(shape: Shape): string {
  switch (shape.kind) {
    case 'path':
      return element('path', [['d', shape.d], ...paint(shape)]);
    case 'circle':
      return element('circle', [['cx', shape.cx], ['cy', shape.cy], ['r', shape.r], ...paint(shape)]);
    case 'ellipse':
      return element('ellipse', [['cx', shape.cx], ['cy', shape.cy], ['rx', shape.rx], ['ry', shape.ry], ...paint(shape)]);
    case 'rect':
      return element('rect', [
        ['x', shape.x], ['y', shape.y], ['width', shape.width], ['height', shape.height], ['rx', shape.rx], ...paint(shape),
      ]);
    case 'stroke': {
      const outline = element('path', [
        ['d', shape.d], ['fill', 'none'], ['stroke', palette.ink], ['stroke-width', shape.width + 2 * (shape.edge ?? OUTLINE_WIDTH)],
      ]);
      const line = element('path', [['d', shape.d], ['fill', 'none'], ['stroke', shape.colour], ['stroke-width', shape.width]]);
      // Faded or classed together, so the outline never shows through the line.
      return shape.opacity === undefined && shape.cls === undefined
        ? outline + line
        : `<g${attributes([['opacity', shape.opacity], ['class', shape.cls]])}>${outline}${line}</g>`;
    }
    case 'line':
      return element('path', [
        ['d', shape.d], ['fill', 'none'], ['stroke', shape.colour], ['stroke-width', shape.width],
        ['opacity', shape.opacity], ['class', shape.cls],
      ]);
    case 'group':
      return `<g${attributes([
        ['transform', shape.transform], ['clip-path', shape.clip], ['stroke-width', shape.edge],
        ['opacity', shape.opacity], ['class', shape.cls],
      ])}>${shapesMarkup(shape.shapes)}</g>`;
  }
}

/** The shapes as SVG markup, in drawing order. */
export function shapesMarkup(list: readonly Shape[]): string {
  let markup = '';
  for (const shape of list) markup += markupOf(shape);
  return markup;
}

/** A number with at most two decimals, for coordinates worked out by code. */
export function round(n: number): number {
  return Math.round(n * 100) / 100;
}

export type Point = readonly [number, number];

/** A straight path from one point to another. */
export function line(from: Point, to: Point): string {
  return `M${from[0]} ${from[1]}L${to[0]} ${to[1]}`;
}
