import { describe, expect, test } from 'vitest';
import type { PetalChoice, Sentence } from '../../../model/petals';
import { cardForm } from './card';
import { sentences } from './testing/sentences';

const prince = {
  words: 'It is the time you have spent on your rose that makes your rose so important.',
  source: 'Antoine de Saint-Exupéry, The Little Prince (Katherine Woods)',
};
const hope = { words: 'Hope is the thing with feathers that perches in the soul.', source: 'Emily Dickinson, Poem 314' };

const open = (id: string, remembered: string | null = null): PetalChoice => ({ kind: 'open', id, remembered });

describe('the card’s form', () => {
  test.each<[string, PetalChoice, readonly Sentence[], ReturnType<typeof cardForm>]>([
    ['no petal', { kind: 'none' }, sentences, { kind: 'nothing' }],
    ['a folded petal', { kind: 'folded', id: 'hope-feathers' }, sentences, { kind: 'folded' }],
    ['an open petal found', open('little-prince'), sentences, { kind: 'open', today: prince, remembered: null }],
    ['an open petal not in the list', open('gone-now', 'hope-feathers'), sentences, { kind: 'nothing' }],
    ['an open petal with an empty list', open('little-prince'), [], { kind: 'nothing' }],
    ['a remembered petal found', open('little-prince', 'hope-feathers'), sentences, { kind: 'open', today: prince, remembered: hope }],
    ['a remembered petal not found', open('little-prince', 'gone-now'), sentences, { kind: 'open', today: prince, remembered: null }],
  ])('%s', (_, petal, list, form) => {
    expect(cardForm(petal, list)).toEqual(form);
  });

  test('the first sentence with an id is the one shown', () => {
    const twin: Sentence = { ...sentences[1], id: 'little-prince', text: { en: 'Someone else’s words.' } };
    expect(cardForm(open('little-prince'), [...sentences, twin])).toMatchObject({ today: prince });
  });
});

describe('the source line', () => {
  test.each([
    ['author, work and translation', 'little-prince', 'Antoine de Saint-Exupéry, The Little Prince (Katherine Woods)'],
    ['author and work', 'hope-feathers', 'Emily Dickinson, Poem 314'],
    ['a work only, the author empty', 'old-proverb', 'A proverb'],
    ['a translation without an author', 'no-author-field', 'A garden saying (Anonymous hand)'],
  ])('%s', (_, id, line) => {
    expect(cardForm(open(id), sentences)).toMatchObject({ today: { source: line } });
  });

  test('a source whose author and translation are missing altogether shows the work alone', () => {
    const bare = { id: 'bare', use: ['sunset'], source: { verifiedAt: '2025-01-01', work: 'Notes' }, text: { en: 'Hm.' } };
    expect(cardForm(open('bare'), [bare as unknown as Sentence])).toMatchObject({ today: { words: 'Hm.', source: 'Notes' } });
  });
});
