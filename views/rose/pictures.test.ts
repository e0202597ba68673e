import { describe, expect, test } from 'vitest';
import { drawingOf, pictures, scopedIds } from './pictures';

const ids = (markup: string) => [...markup.matchAll(/\bid="([^"]+)"/g)].map(([, id]) => id);
const references = (markup: string) =>
  [...markup.matchAll(/\bhref="#([^"]+)"|url\(#([^)]+)\)/g)].map(([, href, url]) => href ?? url);

describe('her pictures in the page', () => {
  test.each(Object.entries(pictures))('%s is a drawing without its frame, whose parts are named apart once scoped', (_, drawing) => {
    expect(drawing).not.toMatch(/<\/?svg\b/);
    const scoped = scopedIds(drawing, 's1');
    expect(ids(scoped).length).toBeGreaterThan(0);
    expect(ids(scoped).every((id) => id.startsWith('s1-'))).toBe(true);
    // Every part it uses is one of its own, under its scoped name.
    expect(references(scoped).length).toBeGreaterThan(0);
    expect(references(scoped).every((id) => ids(scoped).includes(id))).toBe(true);
    // Two scenes on one page share no id.
    const other = ids(scopedIds(drawing, 's2'));
    expect(ids(scoped).some((id) => other.includes(id))).toBe(false);
  });

  test('a file is taken out of its root element, and a file that is not one svg element is refused', () => {
    expect(drawingOf('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 384 1024">\n  <path d="M0 0"/>\n</svg>\n')).toBe('<path d="M0 0"/>');
    expect(() => drawingOf('<g><path d="M0 0"/></g>')).toThrow('rose: a picture is not one svg element');
    expect(() => drawingOf('<svg viewBox="0 0 1 1">')).toThrow('rose: a picture is not one svg element');
  });
});
