import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { accessibilityViolations, gameUrl, openPage, pageUrl, useBrowser } from './support/browser';

const browser = useBrowser();

const colours = (page: Page) =>
  page.evaluate(() => ({
    background: getComputedStyle(document.body).backgroundColor,
    text: getComputedStyle(document.body).color,
    heading: getComputedStyle(document.querySelector('h1')!).color,
    hint: getComputedStyle(document.querySelector('main p')!).color,
  }));

describe('the page frame', () => {
  test('shows the title, the heading and the preparing line, and breaks no rule of its policy', async () => {
    const { page, violations, errors, context } = await openPage(browser(), gameUrl());
    expect(await page.title()).toBe('Ambrin Tesk');
    await expect.poll(() => page.locator('h1').textContent()).toBe('Ambrin Tesk');
    expect(await page.locator('main.shell p').first().textContent()).toBe('The garden is being prepared.');
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true);
    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });

  test('"#letter" shows the home view while the letter is empty, and moves no focus', async () => {
    const { page, context } = await openPage(browser(), gameUrl('#letter'));
    await expect.poll(() => page.locator('h1').textContent()).toBe('Ambrin Tesk');
    expect(await page.locator('a[href="#letter"]').count()).toBe(0);
    await page.evaluate(() => (location.hash = '#garden'));
    await page.evaluate(() => (location.hash = '#letter'));
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#letter');
    expect(await page.locator('h1').textContent()).toBe('Ambrin Tesk');
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true);
    await context.close();
  });

  test.each([
    ['light', { background: 'rgb(251, 246, 241)', text: 'rgb(43, 35, 36)', heading: 'rgb(180, 72, 94)', hint: 'rgb(107, 93, 94)' }],
    ['dark', { background: 'rgb(29, 24, 25)', text: 'rgb(241, 232, 230)', heading: 'rgb(232, 137, 155)', hint: 'rgb(184, 169, 168)' }],
  ] as const)('follows the system colour scheme: %s', async (scheme, expected) => {
    const { page, context } = await openPage(browser(), gameUrl(), { colorScheme: scheme });
    await page.locator('h1').waitFor();
    expect(await colours(page)).toEqual(expected);
    await context.close();
  });

  test.each(['light', 'dark'] as const)('has no accessibility violations in %s', async (colorScheme) => {
    const { page, context } = await openPage(browser(), gameUrl(), { colorScheme });
    await page.locator('h1').waitFor();
    expect(await accessibilityViolations(page)).toEqual([]);
    await context.close();
  });

  test('changes colours when the system switches while the page is open', async () => {
    const { page, context } = await openPage(browser(), gameUrl(), { colorScheme: 'light' });
    await page.locator('h1').waitFor();
    await page.emulateMedia({ colorScheme: 'dark' });
    expect((await colours(page)).background).toBe('rgb(29, 24, 25)');
    await context.close();
  });
});

describe('the content policy', () => {
  test('is sent with the page, byte for byte', async () => {
    const response = await fetch(gameUrl());
    expect(response.headers.get('content-security-policy')).toBe(
      "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; font-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'",
    );
    expect(response.headers.get('content-type')).toBe('text/html');
  });

  test('refuses inline scripts, eval, style attributes and other origins; allows its own and data: images', async () => {
    const { page, violations, context } = await openPage(browser(), pageUrl('policy'));
    const outcome = await page.waitForFunction(() => (window as { policyOutcome?: unknown }).policyOutcome);
    expect(await outcome.jsonValue()).toEqual({
      inlineRan: false,
      evalRan: false,
      functionRan: false,
      markupStyle: 'rgb(0, 0, 0)',
      scriptStyle: 'rgb(4, 5, 6)',
      otherOrigin: false,
      sameOrigin: true,
      dataImage: true,
      ownImage: true,
    });
    const directives = (await violations()).map((line) => line.split(' ')[0]);
    expect(new Set(directives)).toEqual(new Set(['style-src-attr', 'script-src-elem', 'script-src', 'connect-src']));
    await context.close();
  });
});

describe('routes with a letter', () => {
  const heading = (page: Page) => page.locator('h1').textContent();
  const focused = (page: Page) => page.evaluate(() => document.activeElement?.textContent ?? '');

  test('"#letter" at start shows the letter with no forced focus; the way back focuses the garden heading', async () => {
    const { page, context } = await openPage(browser(), `${pageUrl('frame')}#letter`);
    await expect.poll(() => heading(page)).toBe('A Letter from the Gardener');
    expect(await page.locator('article h2').textContent()).toBe('Dear gardener');
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true);
    await page.getByRole('link', { name: 'Back to the garden' }).click();
    await expect.poll(() => heading(page)).toBe('Ambrin Tesk');
    expect(await focused(page)).toBe('Ambrin Tesk');
    await page.getByRole('link', { name: 'A Letter from the Gardener' }).click();
    await expect.poll(() => focused(page)).toBe('A Letter from the Gardener');
    await context.close();
  });

  test('a route change that keeps the view moves nothing', async () => {
    const { page, context } = await openPage(browser(), pageUrl('frame'));
    await expect.poll(() => heading(page)).toBe('Ambrin Tesk');
    await page.evaluate(() => (location.hash = '#garden'));
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#garden');
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true);
    await context.close();
  });
});
