import { describe, expect, test } from 'vitest';
import { contrastRatio, luminance, palette } from './palette';
import { OUTLINE_WIDTH, shapesMarkup, type Shape } from './shapes';

const ink = palette.ink;

describe('each kind of shape as markup', () => {
  test.each<[string, Shape, string]>([
    ['a path with an outline', { kind: 'path', d: 'M0 0L1 1', fill: '#fff' }, `<path d="M0 0L1 1" fill="#fff" stroke="${ink}"/>`],
    [
      'a plain circle, faded',
      { kind: 'circle', cx: 1, cy: -2, r: 3, fill: '#000', plain: true, opacity: 0.5 },
      '<circle cx="1" cy="-2" r="3" fill="#000" stroke="none" opacity="0.5"/>',
    ],
    ['an ellipse', { kind: 'ellipse', cx: 0, cy: 1, rx: 2, ry: 3, fill: '#abc' }, `<ellipse cx="0" cy="1" rx="2" ry="3" fill="#abc" stroke="${ink}"/>`],
    [
      'a rectangle with round corners and its own outline width',
      { kind: 'rect', x: -2, y: -4, width: 4, height: 3, rx: 1, fill: '#abc', edge: 2 },
      `<rect x="-2" y="-4" width="4" height="3" rx="1" fill="#abc" stroke="${ink}" stroke-width="2"/>`,
    ],
    [
      'a stroke over its outline',
      { kind: 'stroke', d: 'M0 0', width: 4, colour: '#123' },
      `<path d="M0 0" fill="none" stroke="${ink}" stroke-width="${4 + 2 * OUTLINE_WIDTH}"/><path d="M0 0" fill="none" stroke="#123" stroke-width="4"/>`,
    ],
    [
      'a faded stroke, faded as one',
      { kind: 'stroke', d: 'M0 0', width: 2, colour: '#123', opacity: 0.5 },
      `<g opacity="0.5"><path d="M0 0" fill="none" stroke="${ink}" stroke-width="5"/><path d="M0 0" fill="none" stroke="#123" stroke-width="2"/></g>`,
    ],
    ['a line without opacity', { kind: 'line', d: 'M1 1', width: 2, colour: '#321' }, '<path d="M1 1" fill="none" stroke="#321" stroke-width="2"/>'],
    [
      'a classed line',
      { kind: 'line', d: 'M1 1', width: 3, colour: '#321', opacity: 0.7, cls: 'gust gust-0' },
      '<path d="M1 1" fill="none" stroke="#321" stroke-width="3" opacity="0.7" class="gust gust-0"/>',
    ],
    [
      'a group, moved and clipped, with its own outline width',
      {
        kind: 'group',
        transform: 'rotate(12) scale(0.9)',
        clip: 'url(#a-planet)',
        edge: 1.8,
        shapes: [{ kind: 'circle', cx: 0, cy: 0, r: 1, fill: '#fff', plain: true }],
      },
      '<g transform="rotate(12) scale(0.9)" clip-path="url(#a-planet)" stroke-width="1.8"><circle cx="0" cy="0" r="1" fill="#fff" stroke="none"/></g>',
    ],
  ])('%s', (_, shape, markup) => {
    expect(shapesMarkup([shape])).toBe(markup);
  });

  test('a plain shape carries no outline width, even when given one', () => {
    expect(shapesMarkup([{ kind: 'path', d: 'M0 0', fill: '#fff', plain: true, edge: 3 }])).toBe('<path d="M0 0" fill="#fff" stroke="none"/>');
  });
});

describe('markup that cannot leave its attributes', () => {
  test.each<[string, Shape]>([
    ['a path', { kind: 'path', d: '"/><script>&', fill: '#fff' }],
    ['a fill', { kind: 'circle', cx: 0, cy: 0, r: 1, fill: '"/><script>&' }],
    ['a class', { kind: 'line', d: 'M0 0', width: 1, colour: '#000', cls: '"/><script>&' }],
    ['a group transform', { kind: 'group', transform: '"/><script>&', shapes: [] }],
    ['a clip', { kind: 'group', clip: '"/><script>&', shapes: [] }],
    ['a stroke colour', { kind: 'stroke', d: 'M0 0', width: 1, colour: '"/><script>&' }],
  ])('escapes %s', (_, shape) => {
    const markup = shapesMarkup([shape]);
    expect(markup).toContain('&quot;/&gt;&lt;script&gt;&amp;');
    expect(markup).not.toMatch(/<script|"\/>&lt;/);
  });
});

describe('contrast', () => {
  test.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#ffffff', 1],
    ['#777777', '#ffffff', 4.48],
    ['#3a2730', '#553422', 1.26],
  ])('%s against %s is %d', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 2);
    expect(contrastRatio(b, a)).toBeCloseTo(ratio, 2);
  });

  test('only #rrggbb colours have a luminance', () => {
    expect(luminance('#FFFFFF')).toBe(1);
    expect(() => luminance('red')).toThrow(/not a colour/);
  });

  test('every colour of the palette is a #rrggbb colour, named once', () => {
    const colours = Object.values(palette);
    for (const colour of colours) expect(colour).toMatch(/^#[0-9a-f]{6}$/);
    expect(new Set(colours).size).toBe(colours.length);
  });
});
