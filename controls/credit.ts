// The credit line's three fixed texts, the same everywhere in the page: its
// words from the copy deck, and the address.

import { copy } from '../copy/deck';

export const credit = {
  phrase: copy.controls.credit.phrase,
  address: 'https://ambrintesk.net',
  rights: copy.controls.credit.rights,
} as const;
