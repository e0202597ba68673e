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
import { stageFor } from '../../model/care';
import { pictureName, type PictureName } from './words';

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

/** The picture a rose with no care yet stands in: her first stage, content. */
export const firstPicture: PictureName = pictureName(stageFor(0), 'content');

/**
 * Fetches, before the screen shows, the picture a new rose first stands in,
 * so that it is at hand when she comes instead of arriving a moment after
 * her. Only that one: the engine keeps every picture it has fetched parsed
 * in memory for the life of the page, and the others are days of care away.
 */
export function fetchFirstPictureAhead(load: (address: string) => void = loadImage): void {
  load(pictures[firstPicture]);
}

function loadImage(address: string): void {
  new Image().src = address;
}
