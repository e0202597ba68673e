import { describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import Letter from './Letter.svelte';
import { parseLetter } from './letter';

// Svelte's server output marks blocks with comments; drop them to read the markup.
const html = (text: string): string =>
  render(Letter, { props: { blocks: parseLetter(text) } }).body.replace(/<!--[\s\S]*?-->/g, '');

describe('Letter view', () => {
  it('shows each kind of block as its element', () => {
    expect(html('# One\n## Two\nsome *warm* words\n\n- a\n- b')).toBe(
      '<article class="letter"><h2>One</h2><h3>Two</h3><p>some <em>warm</em> words</p>' +
        '<ul><li>a</li><li>b</li></ul></article>',
    );
  });

  it('opens telephone links in place and every other link in a new context', () => {
    expect(html('[call](tel:116 123) or [read](https://example.org/x)')).toBe(
      '<article class="letter"><p><a href="tel:116 123">call</a> or ' +
        '<a href="https://example.org/x" target="_blank" rel="noopener noreferrer">read</a></p></article>',
    );
  });

  it('opens an upper-case telephone scheme in a new context', () => {
    expect(html('[call](TEL:116)')).toContain('target="_blank"');
  });

  it('shows markup in the letter as written', () => {
    const out = html('<img src=x onerror=alert(1)> *<b>*\n\n[<i>](https://a.example/"><script>)');
    expect(out).not.toMatch(/<(img|b|i|script)\b/);
    expect(out).toContain('&lt;img src=x onerror=alert(1)>');
    expect(out).toContain('<em>&lt;b></em>');
    expect(out).toContain('href="https://a.example/&quot;>&lt;script>"');
  });

  it('shows an empty article for a letter of comments only', () => {
    expect(html('<!-- nothing yet -->')).toBe('<article class="letter"></article>');
  });
});
