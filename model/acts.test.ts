import { describe, expect, it } from 'vitest';
import { actsCalledFor, careActNames, careActs, isCareAct, needOf } from './acts';

describe('the acts of care', () => {
  it('go by the words the care log stores, in the care ring’s order, each with the need it meets', () => {
    expect(careActNames).toEqual(['water', 'shade', 'weed', 'petals']);
    expect(careActNames.map((act) => [act, careActs[act].need])).toEqual([
      ['water', 'water'],
      ['shade', 'wind'],
      ['weed', 'weeds'],
      ['petals', 'petals'],
    ]);
    expect(Object.isFrozen(careActs) && Object.isFrozen(careActs.weed) && Object.isFrozen(careActNames)).toBe(true);
  });

  it.each([
    ['weed', 'weeds'],
    ['shade', 'wind'],
    ['weeds', null],
    ['wind', null],
    ['pour', null],
    ['toString', null],
    ['', null],
  ] as const)('the need of "%s" is %s', (act, need) => {
    expect(needOf(act)).toBe(need);
    expect(isCareAct(act)).toBe(need !== null);
  });

  it.each([
    [{ water: true, weeds: false, petals: false, wind: false }, []],
    [{ water: false, weeds: true, petals: true, wind: true }, ['shade', 'weed', 'petals']],
    [{ water: true, weeds: false, petals: true, wind: false }, ['petals']],
  ])('her needs %o call for %o besides water', (needs, acts) => {
    expect(actsCalledFor(needs)).toEqual(acts);
  });
});
