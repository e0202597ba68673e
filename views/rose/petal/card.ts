// What the petal card shows for a petal choice: nothing, the folded petal, or
// today's words with their source and perhaps a remembered petal. The card
// decides nothing about which petal is due; it only looks the words up.

import { copy } from '../../../copy/deck';
import type { PetalChoice, Sentence } from '../../../model/petals';

/** A sentence as the card shows it: its words and their source line. */
export type Quote = { readonly words: string; readonly source: string };

export type CardForm =
  | { readonly kind: 'nothing' }
  | { readonly kind: 'folded' }
  | { readonly kind: 'open'; readonly today: Quote; readonly remembered: Quote | null };

const nothing: CardForm = Object.freeze({ kind: 'nothing' });
const folded: CardForm = Object.freeze({ kind: 'folded' });

/** The first sentence bearing the id; none for a null id or one no sentence bears. */
export function findSentence(sentences: readonly Sentence[], id: string | null): Sentence | undefined {
  return id === null ? undefined : sentences.find((sentence) => sentence.id === id);
}

export function quoteOf(sentence: Sentence): Quote {
  const { work, author, translation } = sentence.source;
  return { words: sentence.text.en, source: copy.rose.petal.source(work, author, translation) };
}

export function cardForm(petal: PetalChoice, sentences: readonly Sentence[]): CardForm {
  if (petal.kind === 'folded') return folded;
  if (petal.kind !== 'open') return nothing;
  // A petal opened from a sentence list that has since changed has no words to show.
  const today = findSentence(sentences, petal.id);
  if (today === undefined) return nothing;
  const remembered = findSentence(sentences, petal.remembered);
  return { kind: 'open', today: quoteOf(today), remembered: remembered === undefined ? null : quoteOf(remembered) };
}
