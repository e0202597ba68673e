// What the rose says and how her picture is chosen and described. Her words
// are decided in a fixed order: a touch reply, then thanks or too much water,
// then her most pressing need, then her petal; after days away she greets
// the player first.

import { copy } from '../../copy/deck';
import type { Stage } from '../../model/care';
import type { Mood, RoseState } from '../../model/judge';
import type { PetalChoice } from '../../model/petals';
import { CARE } from '../../model/care';

export type WordsInput = {
  readonly rose: RoseState;
  /** The touch reply while it shows, else the empty text. */
  readonly touchReply: string;
  readonly petal: PetalChoice;
  /** The clock reading lies in the invitation window of the shown town. */
  readonly inWindow: boolean;
  /** Today's petal was opened in the window during this visit. */
  readonly openedInWindow: boolean;
};

/** Her need sentence, the first that applies, or none. */
function needWords(rose: RoseState): string | null {
  if (rose.needs.wind) return copy.rose.says.wind;
  if (rose.water < CARE.thirsty) return copy.rose.says.thirsty;
  if (rose.needs.water) return copy.rose.says.dry;
  if (rose.needs.weeds) return copy.rose.says.weeds;
  if (rose.needs.petals) return copy.rose.says.petals;
  return null;
}

function petalWords(input: WordsInput): string | null {
  if (input.petal.kind === 'folded') return input.inWindow ? copy.rose.petal.goodMoment : copy.rose.petal.waiting;
  if (input.petal.kind === 'open' && input.openedInWindow) return copy.rose.petal.lookUp;
  return null;
}

/**
 * Every text she can say, one each: the room her words take is that of the
 * tallest, so the garden under them never moves when they change.
 */
export function everyWords(): readonly string[] {
  const { says, touch, petal } = copy.rose;
  const sentences = [says.wind, says.thirsty, says.dry, says.weeds, says.petals, petal.goodMoment, petal.waiting, petal.lookUp];
  return [
    ...touch.fond,
    touch.thorns,
    says.thanks,
    says.tooFull,
    ...sentences,
    says.back,
    ...sentences.map((sentence) => `${says.back} ${sentence}`),
  ];
}

/** Her words, or the empty text when she has nothing to say. */
export function roseWords(input: WordsInput): string {
  if (input.touchReply !== '') return input.touchReply;
  // A touch blush never outlives its reply, so from here the judged mood decides.
  const { rose } = input;
  if (rose.mood === 'blushing') return copy.rose.says.thanks;
  if (rose.mood === 'too-full') return copy.rose.says.tooFull;
  const sentence = needWords(rose) ?? petalWords(input);
  if (rose.drift > 0) return sentence === null ? copy.rose.says.back : `${copy.rose.says.back} ${sentence}`;
  return sentence ?? '';
}

export type PictureName = Stage | Exclude<Mood, 'content'>;

/** At full bloom her picture shows her mood; before it, only her stage. */
export function pictureName(stage: Stage, mood: Mood): PictureName {
  if (stage !== 'full-bloom' || mood === 'content') return stage;
  return mood;
}
