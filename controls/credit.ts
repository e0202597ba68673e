// The credit line's three fixed texts, the same everywhere in the page.

export const credit = {
  phrase: 'Built on Tesk',
  address: 'https://ambrintesk.net',
  rights: '© 2026 Ambrin Tesk',
} as const;
