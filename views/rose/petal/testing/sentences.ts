// A small sentence list for the card's tests and harness page: sources with
// and without an author and a translation.

import type { Sentence } from '../../../../model/petals';

function sentence(id: string, en: string, work: string, author: string, translation: string): Sentence {
  return { id, use: ['sunset'], source: { verifiedAt: '2025-01-01', work, author, translation }, text: { en } };
}

export const sentences: readonly Sentence[] = Object.freeze([
  sentence('little-prince', 'It is the time you have spent on your rose that makes your rose so important.', 'The Little Prince', 'Antoine de Saint-Exupéry', 'Katherine Woods'),
  sentence('hope-feathers', 'Hope is the thing with feathers that perches in the soul.', 'Poem 314', 'Emily Dickinson', ''),
  sentence('old-proverb', 'The best time to plant a tree was twenty years ago. The second best time is now.', 'A proverb', '', ''),
  sentence('no-author-field', 'Where flowers bloom, so does hope.', 'A garden saying', '', 'Anonymous hand'),
]);
