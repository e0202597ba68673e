import { describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import UpdateNotice from './UpdateNotice.svelte';
import { makeUpdateCheck } from './update';

const body = (props: { updateReady?: boolean; onrefresh?: (reload: boolean) => unknown }): string =>
  render(UpdateNotice, { props }).body.replace(/<!--[\s\S]*?-->/g, '');

describe('update notice', () => {
  it.each([
    ['nothing given', {}],
    ['not ready', { updateReady: false, onrefresh: () => {} }],
    ['ready without a refresh', { updateReady: true }],
  ])('puts nothing on the page when %s', (_name, props) => {
    expect(body(props)).toBe('');
  });

  it('shows a labelled region with a status line and the refresh button when ready', () => {
    const html = body({ updateReady: true, onrefresh: () => {} });
    expect(html).toMatch(/^<aside class="update" aria-label="A new version of the garden is ready.">/);
    expect(html).toContain('<p role="status">A new version of the garden is ready.</p>');
    expect(html).toMatch(/<button[^>]*class="tesk-btn"[^>]*>[\s\S]*Refresh[\s\S]*<\/button>/);
  });

  it("never shows with the page's own update check", async () => {
    const check = makeUpdateCheck();
    expect(check.updateReady).toBe(false);
    expect(body({ updateReady: check.updateReady, onrefresh: check.refresh })).toBe('');
    await expect(check.refresh()).resolves.toBeUndefined();
    await expect(check.refresh(true)).resolves.toBeUndefined();
  });
});
