import { describe, expect, it } from 'vitest';
import { copy, lookup, lookupText, type CopyEntry } from './deck';

describe('copy deck rules', () => {
  it.each([
    [0, 'resting'],
    [1, '1 day this week'],
    [7, '7 days this week'],
  ])('warmthDays(%i)', (n, text) => {
    expect(copy.rose.warmthDays(n)).toBe(text);
  });

  it.each([
    [0, 'She is back.'],
    [1, 'She is back, with 1 act of care.'],
    [1500, 'She is back, with 1500 acts of care.'],
  ])('broughtBack(%i)', (n, text) => {
    expect(copy.rose.safe.broughtBack(n)).toBe(text);
  });

  it.each([
    [0, 'No town by that name here. A larger one nearby will do.'],
    [1, 'One town'],
    [12, '12 towns'],
    [12000, '12000 towns'],
  ])('found(%i)', (n, text) => {
    expect(copy.sunset.found(n)).toBe(text);
  });

  it('writes a very large count in plain digits', () => {
    expect(copy.sunset.found(1e21)).toBe('1000000000000000000000 towns');
  });

  it.each([
    ['full-bloom', 'content', 'The rose, in full bloom.'],
    ['bud', 'waiting', 'The rose, a bud, turned a little away, waiting.'],
    ['half-bloom', 'too-full', 'The rose, in half bloom, full of water.'],
    ['opening', 'blushing', 'The rose, opening, blushing.'],
  ] as const)('picture(%s, %s)', (stage, mood, text) => {
    expect(copy.rose.picture(stage, mood)).toBe(text);
  });

  it('picture never throws on values the deck does not know', () => {
    const picture = copy.rose.picture as (stage: string, mood: string) => string;
    expect(picture('seedling', 'sleepy')).toBe('The rose, seedling.');
    expect(picture('toString', 'constructor')).toBe('The rose, toString.');
  });

  it.each([
    [['Le Petit', 'A. Author', 'B. Translator'], 'A. Author, Le Petit (B. Translator)'],
    [['Le Petit'], 'Le Petit'],
    [['Le Petit', undefined, undefined], 'Le Petit'],
    [['Le Petit', '', ''], 'Le Petit'],
    [['Le Petit', 'A. Author', ''], 'A. Author, Le Petit'],
    [['Le Petit', '', 'B. Translator'], 'Le Petit (B. Translator)'],
    [['Le Petit', null, 'B. Translator'], 'Le Petit (B. Translator)'],
  ] as const)('petal source %j', (values, text) => {
    const [work, author, translation] = values as readonly [string, string?, string?];
    expect(copy.rose.petal.source(work, author, translation)).toBe(text);
  });

  it.each([
    [copy.sunset.tonight, 'Tonight the sun sets at 19:42 in Lyon.'],
    [copy.sunset.tomorrow, 'Tomorrow the sun sets at 19:42 in Lyon.'],
    [copy.sunset.rises, 'The sun rises at 19:42 in Lyon.'],
    [copy.sunset.risesTomorrow, 'Tomorrow the sun rises at 19:42 in Lyon.'],
    [copy.sunset.polarDay, 'In Lyon the sun stays up tonight. The light is lowest at 19:42.'],
    [
      copy.sunset.polarNight,
      'In Lyon the sun stays below the horizon today. The twilight is brightest at 19:42.',
    ],
  ])('sun line %#', (rule, text) => {
    expect(rule('19:42', 'Lyon')).toBe(text);
  });

  it('fills the town name rules', () => {
    expect(copy.sunset.skip('Oslo')).toBe('Not now. Use Oslo');
    expect(copy.sunset.keep('Oslo')).toBe('Keep Oslo');
  });
});

describe('copy deck texts', () => {
  it('keeps the right single quotation mark where the deck uses it', () => {
    expect(copy.rose.notKept).toBe(
      'This device could not keep today\u2019s care, so it lasts only until the garden closes.',
    );
    expect(copy.rose.petal.today).toBe('Today\u2019s petal');
    expect(copy.sunset.guessed).toBe("A guess from this device's time zone.");
    expect(copy.sunset.guessed).not.toContain('\u2019');
  });

  it('holds the empty content mood as a real entry', () => {
    expect(Object.hasOwn(copy.rose.moodWords, 'content')).toBe(true);
    expect(copy.rose.moodWords.content).toBe('');
    expect(lookup('rose.moodWords.content')).toBe('');
  });

  it('holds the sections in order', () => {
    expect(Object.keys(copy)).toEqual([
      'shell',
      'rose',
      'sunset',
      'chair',
      'scene',
      'gardener',
      'update',
      'letter',
      'controls',
    ]);
  });

  it('holds only ASCII apart from the two quotation marks and the credit line’s copyright sign', () => {
    const odd = allTexts().flatMap(([, text]) => [...text].filter((c) => c > '\u007f'));
    expect(odd).toEqual(['\u2019', '\u2019', '\u00a9']);
  });

  it('cannot be changed', () => {
    expect(Object.isFrozen(copy)).toBe(true);
    expect(Object.isFrozen(copy.gardener.values.hat)).toBe(true);
    expect(Object.isFrozen(copy.rose.touch.fond)).toBe(true);
  });
});

describe('lookup', () => {
  it.each([
    ['rose.stageWords.half-bloom', 'in half bloom'],
    ['rose.moodWords.too-full', ', full of water'],
    ['rose.trendWords.waiting', 'waiting'],
    ['gardener.values.hairColour.dark-brown', 'Dark brown'],
    ['gardener.values.clothes.dusk', 'Dusk blue'],
    ['gardener.labels.hairColour', 'Hair colour'],
    ['rose.touch.fond.1', 'That tickles.'],
    ['shell.preparing', 'The garden is being prepared.'],
  ])('%s', (path, text) => {
    expect(lookup(path)).toBe(text);
    expect(lookupText(path)).toBe(text);
  });

  it('gives groups, lists and rules as they are', () => {
    expect(lookup('rose.stageWords')).toBe(copy.rose.stageWords);
    expect(lookup('rose.touch.fond')).toEqual(['Oh. Hello.', 'That tickles.']);
    expect(lookup('rose.warmthDays')).toBe(copy.rose.warmthDays);
    expect(lookupText('rose.warmthDays')).toBeUndefined();
  });

  it.each([
    'rose.stageWords.seedling',
    'rose.nothing',
    'nothing',
    '',
    'rose.',
    '.rose',
    'rose..care',
    'rose.care.length',
    'rose.touch.fond.2',
    'rose.touch.fond.01',
    'rose.touch.fond.length',
    'rose.touch.fond.map',
    'rose.toString',
    'rose.__proto__',
    'constructor',
    'gardener.values.hat.hasOwnProperty',
  ])('gives undefined for the missing path %j', (path) => {
    expect(() => lookup(path)).not.toThrow();
    expect(lookup(path)).toBeUndefined();
    expect(lookupText(path)).toBeUndefined();
  });

  it('reaches every entry of the deck by its own path', () => {
    const entries = allEntries();
    expect(entries.length).toBeGreaterThan(150);
    for (const [path, entry] of entries) expect(lookup(path), path).toBe(entry);
  });
});

/** Every entry below the root with its dotted path, lists' texts included. */
function allEntries(): [string, CopyEntry][] {
  const out: [string, CopyEntry][] = [];
  const walk = (entry: CopyEntry, path: string): void => {
    if (path !== '') out.push([path, entry]);
    if (typeof entry === 'string' || typeof entry === 'function') return;
    const children: [string, CopyEntry][] = Array.isArray(entry)
      ? entry.map((text, i) => [String(i), text])
      : Object.entries(entry);
    for (const [key, child] of children) walk(child, path === '' ? key : `${path}.${key}`);
  };
  walk(copy, '');
  return out;
}

function allTexts(): [string, string][] {
  return allEntries().filter((e): e is [string, string] => typeof e[1] === 'string');
}
