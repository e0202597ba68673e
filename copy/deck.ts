// The copy deck: every word the player reads or hears, in one fixed table.
// Views look texts up here and hold no words of their own. English only.
// Texts are character-exact: note the U+2019 in "today’s care" and
// "Today’s petal", the plain apostrophe in "device's" and the U+00A9 of the
// credit line.

/** A rule filled from a count (written in plain digits, no grouping). */
export type CountRule = (n: number) => string;
/** A rule filled from a town's name. */
export type NameRule = (name: string) => string;
/** A sunset line, filled from the clock time (already formatted) and the town's name. */
export type SunLineRule = (time: string, town: string) => string;
/** The rose picture's description, filled from her stage and the mood shown. */
export type PictureRule = (stage: CopyStage, mood: CopyMood) => string;
/**
 * A petal's caption, filled from the sentence's source fields; a missing or
 * empty value counts as absent.
 */
export type SourceRule = (
  work: string | null | undefined,
  author?: string | null,
  translation?: string | null,
) => string;

const stageWords = {
  bud: 'a bud',
  opening: 'opening',
  'half-bloom': 'in half bloom',
  'full-bloom': 'in full bloom',
} as const;

// Each mood text carries its own leading comma and blank; "content" adds nothing.
const moodWords = {
  content: '',
  blushing: ', blushing',
  'too-full': ', full of water',
  windblown: ', in the wind',
  waiting: ', turned a little away, waiting',
  thirsty: ', thirsty',
} as const;

/** Rose stages the deck has words for. */
export type CopyStage = keyof typeof stageWords;
/** Moods the deck has words for. */
export type CopyMood = keyof typeof moodWords;

/** A count as plain decimal digits: never grouped, never in exponent form. */
function digits(n: number): string {
  if (Number.isInteger(n)) return BigInt(n).toString();
  return String(n);
}

function present(value: string | null | undefined): value is string {
  return typeof value === 'string' && value !== '';
}

const warmthDays: CountRule = (n) =>
  n === 0 ? 'resting' : n === 1 ? '1 day this week' : `${digits(n)} days this week`;

const picture: PictureRule = (stage, mood) => {
  // An unknown value never throws into a view: the raw stage shows, an unknown mood adds nothing.
  const stageText = Object.hasOwn(stageWords, stage) ? stageWords[stage] : String(stage);
  const moodText = Object.hasOwn(moodWords, mood) ? moodWords[mood] : '';
  return `The rose, ${stageText}${moodText}.`;
};

const source: SourceRule = (work, author, translation) => {
  const head = [author, work].filter(present).join(', ');
  return present(translation) ? `${head} (${translation})` : head;
};

const broughtBack: CountRule = (n) =>
  n === 0
    ? 'She is back.'
    : n === 1
      ? 'She is back, with 1 act of care.'
      : `She is back, with ${digits(n)} acts of care.`;

const found: CountRule = (n) =>
  n === 0
    ? 'No town by that name here. A larger one nearby will do.'
    : n === 1
      ? 'One town'
      : `${digits(n)} towns`;

const deck = {
  shell: {
    preparing: 'The garden is being prepared.',
  },
  rose: {
    care: 'Care for her',
    water: 'Water',
    waterHint: 'Hold to pour. Let go when her leaves lift.',
    leavesLift: 'Her leaves lift.',
    plenty: 'That is plenty.',
    shade: 'Shade her',
    weed: 'Pull the weeds',
    petals: 'Gather the petals',
    numbers: 'Her numbers',
    waterLevel: 'Water',
    daysOfCare: 'Days of care',
    warmth: 'Warmth',
    trend: 'How she is',
    warmthDays,
    trendWords: {
      growing: 'growing',
      steady: 'steady',
      waiting: 'waiting',
    },
    stageWords,
    moodWords,
    picture,
    says: {
      back: 'There you are.',
      thanks: 'Thank you.',
      wind: 'The wind is pulling at me. Could you shade me?',
      thirsty: 'A little water, please. Pour slowly, and stop when my leaves lift.',
      dry: 'My soil is getting dry.',
      weeds: 'Some weeds came up in the night.',
      petals: 'A few of my petals have fallen. Would you gather them?',
      tooFull: 'That was a lot of water. I will be fine by tomorrow.',
    },
    notKept: 'This device could not keep today\u2019s care, so it lasts only until the garden closes.',
    touch: {
      label: 'Touch her',
      fond: ['Oh. Hello.', 'That tickles.'],
      thorns: 'Gently. I have thorns.',
    },
    petal: {
      waiting: 'I am keeping a folded petal for you.',
      goodMoment: 'The sun is low now. Would you open my petal?',
      lookUp: 'Go and look at the sky. I will be here.',
      open: 'Open her petal',
      folded: 'A folded petal.',
      today: 'Today\u2019s petal',
      remember: 'Do you remember this one?',
      source,
    },
    safe: {
      title: 'Keep her safe',
      kept: 'This browser has promised to keep her.',
      mayClear:
        'This browser may clear her if the garden is not opened for a long time. A saved file keeps her for sure.',
      unknown: 'This browser decides for itself how long it keeps her. A saved file keeps her for sure.',
      ask: 'Ask the browser to keep her',
      refused: 'The browser did not promise. A saved file keeps her for sure.',
      install: 'On an iPhone or iPad, add the garden to your Home Screen to keep her.',
      app: 'She lives in this app, on this device, until the app is removed. A saved file keeps her anywhere.',
      save: 'Save her to a file',
      saved: 'She is in that file now.',
      fileNote: 'The file holds her care and when it was given. It never holds your town.',
      bringBack: 'Bring her back from a file',
      broughtBack,
      alreadyHere: 'Everything in that file is already here.',
      notARose: 'That file does not hold a rose.',
      reading: 'Reading the file.',
      tooLarge: 'That file is too large to hold a rose.',
      noRoom: 'There is no room on this device to bring her back.',
      notKept: 'This device could not keep her just now. Try again later.',
    },
  },
  sunset: {
    question: 'Where do you want your sunset?',
    why: 'The garden follows the real sun. Choose a town near you. It is kept on this device only.',
    searchLabel: 'Town or city',
    searchAction: 'Search towns',
    found,
    skip: ((name) => `Not now. Use ${name}`) as NameRule,
    skipNoGuess: 'Not now',
    keep: ((name) => `Keep ${name}`) as NameRule,
    change: 'Change town',
    choose: 'Choose a town',
    tonight: ((time, town) => `Tonight the sun sets at ${time} in ${town}.`) as SunLineRule,
    tomorrow: ((time, town) => `Tomorrow the sun sets at ${time} in ${town}.`) as SunLineRule,
    rises: ((time, town) => `The sun rises at ${time} in ${town}.`) as SunLineRule,
    risesTomorrow: ((time, town) => `Tomorrow the sun rises at ${time} in ${town}.`) as SunLineRule,
    polarDay: ((time, town) =>
      `In ${town} the sun stays up tonight. The light is lowest at ${time}.`) as SunLineRule,
    polarNight: ((time, town) =>
      `In ${town} the sun stays below the horizon today. The twilight is brightest at ${time}.`) as SunLineRule,
    guessed: "A guess from this device's time zone.",
    noTown: 'Choose a town to see when the sun sets.',
    notKept: 'This device could not keep your choice, so the garden will ask again next time.',
  },
  chair: {
    move: 'Move the chair',
    scene: 'A sunset in the garden',
    leave: 'Press Escape or tap to come back.',
    again: 'Watch it again',
    back: 'Back to the rose',
  },
  scene: {
    planet: 'Her planet',
    ring: 'What she needs',
    close: 'Close',
    can: 'The watering can. Press it and tilt sideways to pour.',
    weed: 'A weed. Swipe up from it to pull it out.',
    petals: 'Fallen petals. Sweep across them to gather them.',
    windbreak: 'The windbreak. Drag it to her windward side.',
    did: {
      water: 'Your gardener waters her.',
      weed: 'Your gardener pulls a weed.',
      petals: 'Your gardener gathers her petals.',
      shade: 'Your gardener sets the windbreak against the wind.',
      touch: 'Your gardener touches her petals.',
    },
  },
  gardener: {
    question: 'Who tends her?',
    why: 'Choose your gardener. You can change this later.',
    preview: 'Your gardener',
    done: 'This is me',
    change: 'Change gardener',
    notKept: 'This device could not keep your gardener, so the garden will ask again next time.',
    labels: {
      presentation: 'Gardener',
      skin: 'Skin',
      hair: 'Hair',
      hairColour: 'Hair colour',
      clothes: 'Clothes',
      hat: 'Hat',
    },
    values: {
      presentation: { girl: 'A girl', boy: 'A boy' },
      skin: {
        'skin-1': 'Tone 1',
        'skin-2': 'Tone 2',
        'skin-3': 'Tone 3',
        'skin-4': 'Tone 4',
        'skin-5': 'Tone 5',
        'skin-6': 'Tone 6',
      },
      hair: {
        short: 'Short',
        curly: 'Curly',
        ponytail: 'Ponytail',
        braids: 'Braids',
        bob: 'Bob',
        bun: 'Bun',
      },
      hairColour: {
        black: 'Black',
        'dark-brown': 'Dark brown',
        brown: 'Brown',
        auburn: 'Auburn',
        red: 'Red',
        fair: 'Fair',
      },
      clothes: {
        sage: 'Sage',
        rose: 'Rose',
        honey: 'Honey',
        dusk: 'Dusk blue',
        plum: 'Plum',
      },
      hat: { 'straw-hat': 'Straw hat', cap: 'Cap', none: 'No hat' },
    },
  },
  update: {
    ready: 'A new version of the garden is ready.',
    refresh: 'Refresh',
  },
  letter: {
    title: 'A Letter from the Gardener',
    back: 'Back to the garden',
  },
  // The controls' own words, where a view gives none of its own.
  controls: {
    button: {
      busy: 'Working',
      done: 'Done',
      fail: 'That did not work. Try again.',
    },
    field: {
      send: { name: 'Send', busy: 'Sending', done: 'Sent', fail: 'Could not send. Try again.' },
      search: { name: 'Search', busy: 'Searching', done: 'Searched', fail: 'Could not search. Try again.' },
      save: { name: 'Save', busy: 'Saving', done: 'Saved', fail: 'Could not save. Try again.' },
      next: { name: 'Next field', busy: 'Checking', done: '', fail: 'Check this field.' },
    },
    password: { show: 'Show password', hide: 'Hide password' },
    credit: { phrase: 'Built on Tesk', rights: '\u00a9 2026 Ambrin Tesk' },
  },
} as const;

/** Anything a key path can lead to: a text, a list of texts, a rule or a group. */
export type CopyEntry =
  | string
  | readonly string[]
  | ((...values: never[]) => string)
  | { readonly [key: string]: CopyEntry };

type Leaf = string | readonly string[] | ((...values: never[]) => string);

/** Every dotted key path of a group, texts of a list included as `path.index`. */
type PathsOf<T, Prefix extends string> = {
  [K in keyof T & string]: T[K] extends readonly string[]
    ? `${Prefix}${K}` | `${Prefix}${K}.${number}`
    : T[K] extends Leaf
      ? `${Prefix}${K}`
      : `${Prefix}${K}` | PathsOf<T[K], `${Prefix}${K}.`>;
}[keyof T & string];

/** What a key path leads to. */
type At<T, P extends string> = P extends `${infer Head}.${infer Rest}`
  ? Head extends keyof T
    ? T[Head] extends readonly string[]
      ? string
      : At<T[Head], Rest>
    : undefined
  : P extends keyof T
    ? T[P]
    : undefined;

/** The deck's type: deeply readonly, texts as their literal values. */
export type Copy = typeof deck;
/** Every key path of the deck. */
export type CopyPath = PathsOf<Copy, ''>;
/** The entry at a key path. */
export type CopyAt<P extends CopyPath> = At<Copy, P>;

function freeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const inner of Object.values(value)) freeze(inner);
    Object.freeze(value);
  }
  return value;
}

/** The copy deck: complete when the page starts and never changed. */
export const copy: Copy = freeze(deck);

const INDEX = /^(?:0|[1-9]\d*)$/;

/**
 * Resolves a dotted key path, enumeration values included
 * (`lookup('rose.stageWords.half-bloom')`, `lookup('rose.touch.fond.1')`).
 * A path the deck does not hold gives undefined; it never throws.
 */
export function lookup<P extends CopyPath>(path: P): CopyAt<P>;
export function lookup(path: string): CopyEntry | undefined;
export function lookup(path: string): CopyEntry | undefined {
  if (typeof path !== 'string' || path === '') return undefined;
  let at: unknown = copy;
  for (const key of path.split('.')) {
    if (Array.isArray(at)) {
      // Only real positions: never `length` or an array method.
      if (!INDEX.test(key) || Number(key) >= at.length) return undefined;
      at = at[Number(key)];
    } else if (typeof at === 'object' && at !== null && Object.hasOwn(at, key)) {
      at = (at as Record<string, unknown>)[key];
    } else {
      return undefined;
    }
  }
  return at as CopyEntry;
}

/**
 * The text at a key path, or undefined when the path holds no text (missing,
 * a group, a list or a rule). Suited to enumeration values known only at run
 * time, e.g. `lookupText(`gardener.values.${property}.${value}`) ?? value`.
 */
export function lookupText(path: string): string | undefined {
  const entry = lookup(path);
  return typeof entry === 'string' ? entry : undefined;
}
