// The rose's pictures, served from the page's own origin as hashed assets.

import bud from './pictures/bud.svg';
import opening from './pictures/opening.svg';
import halfBloom from './pictures/half-bloom.svg';
import fullBloom from './pictures/full-bloom.svg';
import thirsty from './pictures/thirsty.svg';
import tooFull from './pictures/too-full.svg';
import windblown from './pictures/windblown.svg';
import blushing from './pictures/blushing.svg';
import waiting from './pictures/waiting.svg';
import type { PictureName } from './words';

export const pictures: { readonly [N in PictureName]: string } = Object.freeze({
  bud,
  opening,
  'half-bloom': halfBloom,
  'full-bloom': fullBloom,
  thirsty,
  'too-full': tooFull,
  windblown,
  blushing,
  waiting,
});

/**
 * Fetches her pictures before the screen shows: the one she first stands in
 * is then at hand when she comes, instead of arriving a moment after her.
 */
export function fetchPicturesAhead(): void {
  for (const address of Object.values(pictures)) new Image().src = address;
}
