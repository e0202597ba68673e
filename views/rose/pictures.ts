// The rose's pictures, drawn in the page's own markup: each file's drawing
// goes into the garden's picture as it is, so she is painted in the very
// frame that first lays her out, with no image to fetch, decode or wait for.

import bud from './pictures/bud.svg?raw';
import opening from './pictures/opening.svg?raw';
import halfBloom from './pictures/half-bloom.svg?raw';
import fullBloom from './pictures/full-bloom.svg?raw';
import thirsty from './pictures/thirsty.svg?raw';
import tooFull from './pictures/too-full.svg?raw';
import windblown from './pictures/windblown.svg?raw';
import blushing from './pictures/blushing.svg?raw';
import waiting from './pictures/waiting.svg?raw';
import type { PictureName } from './words';

/** The frame every picture of her is drawn in: as wide as a third of its height. */
export const PICTURE_VIEW_BOX = '0 0 384 1024';

/** What a picture file holds inside its root element: the drawing without its frame. */
export function drawingOf(file: string): string {
  const open = /^\s*<svg\b[^>]*>/.exec(file);
  const close = file.lastIndexOf('</svg>');
  if (open === null || close < open[0].length) throw new Error('rose: a picture is not one svg element');
  return file.slice(open[0].length, close).trim();
}

export const pictures: { readonly [N in PictureName]: string } = Object.freeze({
  bud: drawingOf(bud),
  opening: drawingOf(opening),
  'half-bloom': drawingOf(halfBloom),
  'full-bloom': drawingOf(fullBloom),
  thirsty: drawingOf(thirsty),
  'too-full': drawingOf(tooFull),
  windblown: drawingOf(windblown),
  blushing: drawingOf(blushing),
  waiting: drawingOf(waiting),
});

/**
 * A drawing with its ids, and every reference to them, led by `prefix`:
 * each picture on the page then names its parts apart from any other's.
 */
export function scopedIds(drawing: string, prefix: string): string {
  return drawing
    .replace(/\bid="([^"]+)"/g, (_, id: string) => `id="${prefix}-${id}"`)
    .replace(/\bhref="#([^"]+)"/g, (_, id: string) => `href="#${prefix}-${id}"`)
    .replace(/url\(#([^)]+)\)/g, (_, id: string) => `url(#${prefix}-${id})`);
}
