// The colours every picture of the game draws with, named once: the outline
// ink, cloth and wood, plants and her petals, the ground and the water. The
// gardener's look table, the garden's props and its scenery all take their
// colours from here, so a shade changes in one place.

export const palette = Object.freeze({
  /** Outlines of every drawing, and the gardener's feet, eyes and mouth. */
  ink: '#3a2730',
  paper: '#fbf6f1',
  white: '#ffffff',

  // Cloth and straw
  /** The apron and the windbreak's canvas. */
  cream: '#efe4d2',
  straw: '#e6c98a',
  strawShade: '#c9a662',

  // Wood: the broom's handle and the windbreak's poles
  honey: '#b98a5a',
  // The garden chair, the same in the chair's sunset and on the planet
  chairWood: '#c98159',
  chairBack: '#a9684a',
  chairShade: '#8a5540',
  chairLight: '#e9a37a',

  // Plants
  leaf: '#5f7a52',
  sage: '#7fa07a',
  sageLight: '#b7d0ad',
  weed: '#7c9a46',
  weedShade: '#6d8c3e',
  weedFlower: '#e9c95a',

  // Her colours, and the petals that fall from her
  rose: '#b4485e',
  roseInner: '#d97a8c',
  roseLight: '#f0aab6',
  petal: '#e08a9c',
  petalDeep: '#c8607a',
  petalPale: '#eea3b2',
  petalVein: '#f6c4ce',
  /** The gardener's clothes in rose. */
  roseCloth: '#c85a6e',

  // Light and dusk
  coral: '#e9846a',
  dusk: '#2e3561',
  duskViolet: '#7a4f6e',

  // The planet
  groundLight: '#b3cc96',
  ground: '#86a874',
  groundRim: '#6f9462',
  groundGlow: '#c9dcae',
  soil: '#8c6650',
  soilLine: '#a88068',
  pebble: '#ddd0bc',
  pebbleLight: '#f4ecdf',

  // Water and air
  water: '#6fa6d4',
  waterLight: '#cfe5f5',
  mist: '#fdfaf3',
  moon: '#f6ecd6',
  cloud: '#fbfdfb',
  cloudGolden: '#f8d9b0',
});

export type PaletteColour = keyof typeof palette;

/** The relative luminance of a colour written #rrggbb, as the contrast rule defines it. */
export function luminance(colour: string): number {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(colour);
  if (!match) throw new Error(`drawing: not a colour: ${colour}`);
  const [r, g, b] = match.slice(1).map((hex) => {
    const c = parseInt(hex, 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** How far apart two colours read: 1 for the same, 21 for black on white. */
export function contrastRatio(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}
