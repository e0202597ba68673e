import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPage, pageUrl, useBrowser } from './support/browser';

const browser = useBrowser();

/** Where the notice sits against the bottom of the viewport, in CSS pixels. */
const noticeGap = (page: Page) =>
  page.evaluate(() => innerHeight - document.querySelector('aside.update')!.getBoundingClientRect().bottom);

describe('the letter article', () => {
  test('shows its blocks as elements, with the markup in it as text', async () => {
    const { page, context, violations, errors } = await openPage(browser(), pageUrl('letter-notice'));
    const article = page.locator('article.letter');
    await article.waitFor();
    expect(await article.locator('h2').textContent()).toBe('Dear gardener');
    expect(await article.locator('h3').textContent()).toBe('Where to find help');
    expect(await article.locator('p').first().textContent()).toBe(
      'Some warm words and <script>alert(1)</script> written as text.',
    );
    expect(await article.locator('em').textContent()).toBe('warm');
    expect(await article.locator('script').count()).toBe(0);
    expect(await article.locator('li').allTextContents()).toEqual(['A support line', 'A page', 'Not a safe link']);

    const links = await article.locator('a').evaluateAll((all) =>
      all.map((a) => [a.textContent, a.getAttribute('href'), a.getAttribute('target'), a.getAttribute('rel')]),
    );
    expect(links).toEqual([
      ['A support line', 'tel:+44 (0)20 7946-0000', null, null],
      ['A page', 'https://example.org/help', '_blank', 'noopener noreferrer'],
    ]);
    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });

  test.each([
    ['light', 'rgb(180, 72, 94)'],
    ['dark', 'rgb(232, 137, 155)'],
  ] as const)('takes the game layer in %s', async (scheme, rose) => {
    const { page, context } = await openPage(browser(), pageUrl('letter-notice'), { colorScheme: scheme });
    await page.locator('article.letter').waitFor();
    const look = await page.evaluate(() => {
      const css = (selector: string) => getComputedStyle(document.querySelector(selector)!);
      return {
        maxWidth: css('article.letter').maxWidth,
        lineHeight: css('article.letter').lineHeight,
        heading: [css('article.letter h2').color, css('article.letter h2').fontWeight, css('article.letter h2').marginTop, css('article.letter h2').marginBottom],
        headingFont: css('article.letter h3').fontFamily,
        paragraph: [css('article.letter p').marginTop, css('article.letter p').marginBottom],
        list: [css('article.letter ul').marginTop, css('article.letter ul').marginBottom],
        link: css('article.letter a').color,
      };
    });
    expect(look).toEqual({
      maxWidth: '608px',
      lineHeight: '26.4px',
      heading: [rose, '400', '24px', '8px'],
      headingFont: 'Georgia, "Times New Roman", serif',
      paragraph: ['0px', '16px'],
      list: ['0px', '16px'],
      link: rose,
    });
    await context.close();
  });
});

describe('the update notice', () => {
  test('stays at the bottom of the window while the page scrolls, and its button refreshes', async () => {
    const { page, context, violations } = await openPage(browser(), pageUrl('letter-notice'), {
      viewport: { width: 480, height: 800 },
    });
    const notice = page.getByRole('complementary', { name: 'A new version of the garden is ready.' });
    await notice.waitFor();
    expect(await notice.locator('p[role="status"]').textContent()).toBe('A new version of the garden is ready.');
    expect(await page.evaluate(() => document.documentElement.scrollHeight > 2 * innerHeight)).toBe(true);

    expect(await noticeGap(page)).toBe(0);
    await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight / 2));
    expect(await noticeGap(page)).toBe(0);
    await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
    expect(await noticeGap(page)).toBe(0);

    await notice.getByRole('button', { name: 'Refresh' }).click();
    expect(await page.evaluate(() => (window as unknown as { __refreshCalls: unknown[] }).__refreshCalls)).toEqual([true]);
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('puts neither a notice nor a status region on the page without a refresh operation', async () => {
    const { page, context } = await openPage(browser(), `${pageUrl('letter-notice')}?notice=off`);
    await page.locator('article.letter').waitFor();
    expect(await page.locator('aside').count()).toBe(0);
    expect(await page.locator('[role="status"]').count()).toBe(0);
    await context.close();
  });
});
