// Corrections of Natural Earth 5.0.0 applied while deriving the catalogue.
// Each one names exactly one source place (by its source name, country code
// and first-level division) and says what to change and why. A correction
// that matches no place, or more than one, stops the derivation.

export type Correction = {
  /** The source place: its NAME, ISO_A2 and ADM1NAME exactly as in the data. */
  readonly match: { readonly name: string; readonly country: string; readonly region: string };
  /** The town's name instead of the source NAME; alternate names are then derived as usual. */
  readonly name?: string;
  /** The zone instead of the one nearest by reference point. */
  readonly zone?: string;
  readonly why: string;
};

export const corrections: readonly Correction[] = [
  {
    match: { name: 'Georgetown', country: 'GM', region: 'Maccarthy Island' },
    name: 'Janjanbureh',
    why:
      'The town was renamed Janjanbureh in 1995 (later Natural Earth releases and NAME_EN agree); ' +
      'the old name stays among its alternate names through NAMEASCII.',
  },
  {
    match: { name: 'Londonderry', country: 'GB', region: 'Derry' },
    name: 'Londonderry/Derry',
    why:
      'The city goes by both names; later Natural Earth releases show both. ' +
      '"Londonderry" and "Derry" stay among its alternate names.',
  },
  {
    match: { name: 'Washington, D.C.', country: 'US', region: 'District of Columbia' },
    name: 'Washington D.C.',
    why:
      'A town name may not hold a comma: the search splits the typed text at commas into name and place. ' +
      'The source itself gives this spelling in NAMEALT.',
  },
  {
    match: { name: 'Zvëzdnyj', country: 'RU', region: 'Chukchi Autonomous Okrug' },
    zone: 'Asia/Kamchatka',
    why:
      'Later releases file this place under Asia/Kamchatka, where the nearest reference point gives ' +
      'Asia/Anadyr; both zones keep the same clock (UTC+12) today, so only the zone name differs.',
  },
  {
    match: { name: 'Granada\u200e', country: 'ES', region: 'Andalucía' },
    name: 'Granada',
    why: 'The source name ends in an invisible left-to-right mark that would travel into saved places.',
  },
  {
    match: { name: 'Granada\u200e', country: 'NI', region: 'Granada' },
    name: 'Granada',
    why: 'The source name ends in an invisible left-to-right mark that would travel into saved places.',
  },
];
