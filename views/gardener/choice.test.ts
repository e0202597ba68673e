import { describe, expect, test } from 'vitest';
import { defaultGardenerLook, type GardenerLook } from '../../model/records';
import { PendingLook, choiceGroups, optionText } from './choice.svelte';

const saved: GardenerLook = {
  hat: 'none',
  clothes: 'honey',
  hairColour: 'fair',
  hair: 'ponytail',
  skin: 'skin-1',
  presentation: 'boy',
};

describe('the groups of options', () => {
  const groups = choiceGroups('g1');

  test('one group per look property, in order, with its legend and a name unique to the view', () => {
    expect(groups.map((g) => [g.property, g.legend, g.name])).toEqual([
      ['presentation', 'Gardener', 'g1-presentation'],
      ['skin', 'Skin', 'g1-skin'],
      ['hair', 'Hair', 'g1-hair'],
      ['hairColour', 'Hair colour', 'g1-hairColour'],
      ['clothes', 'Clothes', 'g1-clothes'],
      ['hat', 'Hat', 'g1-hat'],
    ]);
  });

  test('options follow the allowed values, with the deck texts', () => {
    const texts = Object.fromEntries(groups.map((g) => [g.property, g.options.map((o) => o.text)]));
    expect(texts).toEqual({
      presentation: ['A girl', 'A boy'],
      skin: ['Tone 1', 'Tone 2', 'Tone 3', 'Tone 4', 'Tone 5', 'Tone 6'],
      hair: ['Short', 'Curly', 'Ponytail', 'Braids', 'Bob', 'Bun'],
      hairColour: ['Black', 'Dark brown', 'Brown', 'Auburn', 'Red', 'Fair'],
      clothes: ['Sage', 'Rose', 'Honey', 'Dusk blue', 'Plum'],
      hat: ['Straw hat', 'Cap', 'No hat'],
    });
    expect(groups[5].options.map((o) => o.value)).toEqual(['straw-hat', 'cap', 'none']);
  });

  test('colour options carry the colour they give the figure; shape options carry none', () => {
    const swatches = Object.fromEntries(groups.map((g) => [g.property, g.options.map((o) => o.swatch)]));
    expect(swatches.skin[2]).toBe('#cf9a72');
    expect(swatches.hairColour[5]).toBe('#d9b26a');
    expect(swatches.clothes[3]).toBe('#5b6fa6');
    expect(swatches.presentation).toEqual([null, null]);
    expect(swatches.hair.every((s) => s === null)).toBe(true);
    expect(swatches.hat.every((s) => s === null)).toBe(true);
  });

  test('a value the deck has no text for shows as it is', () => {
    expect(optionText('hair', 'mohawk')).toBe('mohawk');
    expect(optionText('hat', 'cap')).toBe('Cap');
  });
});

describe('the pending look', () => {
  test('starts on the default look on a first visit, and on a copy of the saved look when changing', () => {
    expect(new PendingLook(null).look).toEqual(defaultGardenerLook);
    expect(new PendingLook(undefined).look).toEqual(defaultGardenerLook);
    const changing = new PendingLook(saved);
    expect(changing.look).toEqual(saved);
    expect(changing.look).not.toBe(saved);
  });

  test('a pick replaces that property only; the given look is never changed', () => {
    const current = { ...saved };
    const pending = new PendingLook(current);
    pending.pick('hat', 'none');
    pending.pick('presentation', 'girl');
    expect(pending.look).toEqual({ ...saved, hat: 'none', presentation: 'girl' });
    expect(current).toEqual(saved);
  });

  test.each([
    ['hat', 'crown'],
    ['skin', 'skin-7'],
    ['hair', ''],
    ['presentation', 'toString'],
  ] as const)('a value %s does not allow (%s) changes nothing', (property, value) => {
    const pending = new PendingLook(null);
    pending.pick(property, value);
    expect(pending.look).toEqual(defaultGardenerLook);
  });

  test('the chosen look is a copy: later picks do not reach it', () => {
    const pending = new PendingLook(null);
    pending.pick('hair', 'bun');
    const chosen = pending.chosen();
    pending.pick('hair', 'bob');
    expect(chosen).toEqual({ ...defaultGardenerLook, hair: 'bun' });
    expect(pending.chosen()).not.toBe(pending.chosen());
  });
});
