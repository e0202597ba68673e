// The game's record shapes: the gardener look and its schema, towns and
// sunset places, care events and opened petals, key lists. The rules make and
// judge these; the keeping modules check, store and read them back.

import type { Instant, LocalDay } from './calendar';

export type { Instant, LocalDay };
/** A device's public key text: 32 to 128 URL-safe Base64 characters. */
export type Key = string;
// ---------------------------------------------------------------------------
// Gardener look

/** The look's schema: property names in display order, each with its allowed values in order. */
export const lookSchema = {
  required: ['presentation', 'skin', 'hair', 'hairColour', 'clothes', 'hat'],
  properties: {
    presentation: { enum: ['girl', 'boy'] },
    skin: { enum: ['skin-1', 'skin-2', 'skin-3', 'skin-4', 'skin-5', 'skin-6'] },
    hair: { enum: ['short', 'curly', 'ponytail', 'braids', 'bob', 'bun'] },
    hairColour: { enum: ['black', 'dark-brown', 'brown', 'auburn', 'red', 'fair'] },
    clothes: { enum: ['sage', 'rose', 'honey', 'dusk', 'plum'] },
    hat: { enum: ['straw-hat', 'cap', 'none'] },
  },
} as const;

export type LookProperty = (typeof lookSchema.required)[number];
export type LookValue<P extends LookProperty> = (typeof lookSchema.properties)[P]['enum'][number];

export type GardenerLook = {
  readonly presentation: LookValue<'presentation'>;
  readonly skin: LookValue<'skin'>;
  readonly hair: LookValue<'hair'>;
  readonly hairColour: LookValue<'hairColour'>;
  readonly clothes: LookValue<'clothes'>;
  readonly hat: LookValue<'hat'>;
};

// ---------------------------------------------------------------------------
// Places

export type Town = {
  readonly name: string;
  readonly region: string;
  readonly country: string;
  readonly lat: number;
  readonly lon: number;
  readonly timeZone: string;
};

export type SunsetPlace =
  | { readonly kind: 'device-zone' }
  | { readonly kind: 'town'; readonly town: Town };

// ---------------------------------------------------------------------------
// Care log

export type CareAct = 'water' | 'shade' | 'weed' | 'petals';

/** One act of care. `amount` is present exactly when `act` is "water". */
export type CareEvent = {
  readonly kind: 'care';
  readonly ts: Instant;
  readonly localDay: LocalDay;
  readonly from: Key;
  readonly to: Key;
  readonly act: CareAct;
  readonly trace: string;
  readonly messageId: string | null;
  readonly clientVersion: string;
  readonly amount?: number;
};

export type OpenedPetal = {
  readonly kind: 'sentence-opened';
  readonly ts: Instant;
  readonly localDay: LocalDay;
  readonly from: Key;
  readonly messageId: string;
  readonly clientVersion: string;
};

/** Past keys, or a rose file's keys. */
export type KeyList = readonly Key[];

// ---------------------------------------------------------------------------
// Making records. The rules and the checks both build records here, so an
// event made now and one read back from storage have one shape per kind,
// members in record order: judging a long log reads them fast.

/** A care event's members; `amount` is given exactly for "water". */
export type CareFields = Omit<CareEvent, 'kind'>;

export function careEvent(fields: CareFields): CareEvent {
  const { ts, localDay, from, to, act, trace, messageId, clientVersion, amount } = fields;
  // Two literals rather than a spread: a spread would add `amount` in
  // whatever order the fields came in.
  if (amount === undefined) return { kind: 'care', ts, localDay, from, to, act, trace, messageId, clientVersion };
  return { kind: 'care', ts, localDay, from, to, act, trace, messageId, clientVersion, amount };
}

export function openedPetal(fields: Omit<OpenedPetal, 'kind'>): OpenedPetal {
  const { ts, localDay, from, messageId, clientVersion } = fields;
  return { kind: 'sentence-opened', ts, localDay, from, messageId, clientVersion };
}

// ---------------------------------------------------------------------------
// Views of the look schema

/** The six look properties, in the order the gardener choice shows them. */
export const lookProperties: readonly LookProperty[] = lookSchema.required;

/** Each look property's allowed values, in order. */
export const lookValues: { readonly [P in LookProperty]: readonly LookValue<P>[] } = {
  presentation: lookSchema.properties.presentation.enum,
  skin: lookSchema.properties.skin.enum,
  hair: lookSchema.properties.hair.enum,
  hairColour: lookSchema.properties.hairColour.enum,
  clothes: lookSchema.properties.clothes.enum,
  hat: lookSchema.properties.hat.enum,
};

/** Drawn wherever no look has been chosen yet. */
export const defaultGardenerLook: GardenerLook = {
  presentation: 'girl',
  skin: 'skin-3',
  hair: 'braids',
  hairColour: 'brown',
  clothes: 'sage',
  hat: 'straw-hat',
};
