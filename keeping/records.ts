// Record shapes the game writes down and reads back, and the fixed names the
// keeping modules share. The checks that go with these shapes follow below.

/** Milliseconds since the Unix epoch; records hold it as a whole number 0..2^53-1. */
export type Instant = number;
/** A calendar day "YYYY-MM-DD" in a named time zone. */
export type LocalDay = string;
/** A device's public key text: 32 to 128 URL-safe Base64 characters. */
export type Key = string;

// ---------------------------------------------------------------------------
// Fixed names

export const productName = 'Ambrin Tesk';
export const storeName = 'ambrin';
export const sunsetPlaceKey = 'sunsetPlace';
export const gardenerKey = 'gardener';
export const pastKeysKey = 'pastKeys';
export const selfRowId = 'self';
export const roseFormat = 'ambrin-rose';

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

/** The device's key pair as the store keeps it; the private half is a non-extractable key object. */
export type Identity = {
  readonly publicKey: Key;
  readonly privateKey: CryptoKey;
};
