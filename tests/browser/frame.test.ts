import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { gameUrl, openPage, pageUrl, useBrowser } from './support/browser';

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

  test('refuses inline scripts, eval, style attributes and other origins', async () => {
    const { page, violations, context } = await openPage(browser(), gameUrl());
    await page.locator('h1').waitFor();
    const outcome = await page.evaluate(async () => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);

      let evalRan = false;
      try {
        evalRan = (0, eval)('true');
      } catch {
        evalRan = false;
      }

      const holder = document.createElement('div');
      holder.innerHTML = '<p id="styled" style="color: rgb(1, 2, 3)">styled</p>';
      document.body.append(holder);
      const styledColour = getComputedStyle(document.getElementById('styled')!).color;

      const scripted = document.createElement('p');
      scripted.style.color = 'rgb(4, 5, 6)';
      document.body.append(scripted);
      const scriptedColour = getComputedStyle(scripted).color;

      let fetched = true;
      try {
        await fetch('https://example.com/');
      } catch {
        fetched = false;
      }
      const image = new Image();
      const dataImage = await new Promise<boolean>((resolve) => {
        image.onload = () => resolve(true);
        image.onerror = () => resolve(false);
        image.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
      });
      return {
        inlineRan: 'inlineRan' in window,
        evalRan,
        styledColour,
        scriptedColour,
        fetched,
        dataImage,
      };
    });
    expect(outcome).toEqual({
      inlineRan: false,
      evalRan: false,
      styledColour: expect.not.stringMatching('rgb\\(1, 2, 3\\)'),
      scriptedColour: 'rgb(4, 5, 6)',
      fetched: false,
      dataImage: true,
    });
    await expect.poll(async () => (await violations()).map((line) => line.split(' ')[0]).sort()).toEqual(
      expect.arrayContaining(['connect-src', 'script-src-elem', 'style-src-attr']),
    );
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
