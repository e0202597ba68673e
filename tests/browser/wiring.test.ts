import { readFile } from 'node:fs/promises';
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { gameUrl, openPage, pageUrl, useBrowser } from './support/browser';

const browser = useBrowser();

type Harness = {
  search(text: string): Promise<{ name: string; country: string }[]>;
  saveFile(name: string, text: string): Promise<boolean | 'nothing'>;
  keeping(): Promise<{ where: string; persisted: boolean | null; persist: boolean | null }>;
};
declare const wiringHarness: Harness;

const isCatalogue = (url: string | URL) => /\/assets\/catalogue-[^/]*\.js$/.test(new URL(url).pathname);

/** Every request the page makes for the catalogue chunk, from before it loads. */
function watchCatalogue(page: Page): string[] {
  const seen: string[] = [];
  page.on('request', (request) => {
    if (isCatalogue(request.url())) seen.push(request.url());
  });
  return seen;
}

async function openHarness() {
  const opened = await openPage(browser(), 'about:blank', { acceptDownloads: true });
  const requests = watchCatalogue(opened.page);
  await opened.page.goto(pageUrl('wiring'));
  await opened.page.locator('html[data-ready="true"]').waitFor({ state: 'attached' });
  return { ...opened, requests };
}

describe('the game page', () => {
  test('starts with its services without fetching the town catalogue', async () => {
    const { page, context, violations, errors } = await openPage(browser(), 'about:blank');
    const requests = watchCatalogue(page);
    await page.goto(gameUrl());
    await expect.poll(() => page.locator('h1').textContent()).toBe('Ambrin Tesk');
    await page.waitForLoadState('networkidle');
    expect(requests).toEqual([]);
    expect(errors).toEqual([]);
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('is built with the catalogue as a chunk of its own', async () => {
    const html = await (await fetch(gameUrl())).text();
    // The page's scripts: its small first script and its program.
    const entries = [...html.matchAll(/src="([^"]+\.js)"/g)].map((match) => match[1]);
    expect(entries.length).toBeGreaterThan(0);
    const scripts = await Promise.all(entries.map(async (entry) => (await fetch(gameUrl(entry))).text()));
    const chunk = scripts.map((script) => /catalogue-[\w-]+\.js/.exec(script)?.[0]).find(Boolean);
    expect(chunk).toBeDefined();
    // A town only the catalogue names, written plainly (accented names are stored decomposed).
    for (const script of scripts) expect(script).not.toContain('Tarin Kowt');
    expect(await (await fetch(gameUrl(`assets/${chunk}`))).text()).toContain('Tarin Kowt');
    // The same build is what the program carries.
    expect(await readFile(new URL(`../../build/page/assets/${chunk}`, import.meta.url), 'utf8')).toContain('Tarin Kowt');
  });
});

describe('town search', () => {
  test('loads the catalogue on the first search, once for searches made together', async () => {
    const { page, context, requests, violations } = await openHarness();
    await page.waitForLoadState('networkidle');
    expect(requests).toEqual([]);
    const [first, second] = await page.evaluate(() => Promise.all([wiringHarness.search('London'), wiringHarness.search('london')]));
    expect(first.map((town) => town.name).slice(0, 3)).toEqual(['London', 'London', 'London']);
    expect(first).toHaveLength(6);
    expect(second).toEqual(first);
    const later = await page.evaluate(() => wiringHarness.search('São'));
    expect(later[0].name).toBe('São Paulo');
    expect(later).toHaveLength(8);
    expect(requests).toHaveLength(1);
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('loads again on the next search after a failed load', async () => {
    const { page, context, requests } = await openHarness();
    let refused = 0;
    await page.route(isCatalogue, async (route) => {
      if (refused++ === 0) await route.abort('connectionfailed');
      else await route.continue();
    });
    const failed = await page.evaluate(() =>
      wiringHarness.search('London').then(
        () => 'found',
        (error: unknown) => String(error),
      ),
    );
    expect(failed).not.toBe('found');
    const towns = await page.evaluate(() => wiringHarness.search('London'));
    expect(towns[0]).toMatchObject({ name: 'London', country: 'United Kingdom' });
    expect(requests.length).toBeGreaterThanOrEqual(2);
    await context.close();
  });
});

describe('saving a file', () => {
  test('without a bridge, downloads the text as the named file and releases its address after 10 s', async () => {
    const { page, context, violations } = await openHarness();
    // Time stands still until the test moves it.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
    await page.evaluate(() => {
      const released: string[] = [];
      Object.assign(window, { released });
      const revoke = URL.revokeObjectURL.bind(URL);
      URL.revokeObjectURL = (url: string) => {
        released.push(url);
        revoke(url);
      };
    });
    const text = '{\n "format": "ambrin-rose"\n}';
    const [download, answer] = await Promise.all([
      page.waitForEvent('download'),
      page.evaluate((body) => wiringHarness.saveFile('rose-2025-03-30.json', body), text),
    ]);
    expect(answer).toBe('nothing');
    expect(download.suggestedFilename()).toBe('rose-2025-03-30.json');
    expect(await readFile(await download.path(), 'utf8')).toBe(text);
    expect(await page.locator('a[download]').count()).toBe(0);
    const released = () => page.evaluate(() => (window as unknown as { released: string[] }).released);
    await page.clock.runFor(9999);
    expect(await released()).toEqual([]);
    await page.clock.runFor(1);
    expect(await released()).toEqual([expect.stringMatching(/^blob:/)]);
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('with a bridge, two saves share one call and the event’s answer', async () => {
    const { page, context } = await openHarness();
    const answers = await page.evaluate(async () => {
      const calls: string[] = [];
      Object.assign(window, { ambrinFile: { save: (name: string) => void calls.push(name) } });
      const both = [wiringHarness.saveFile('a.json', '1'), wiringHarness.saveFile('b.json', '2')];
      dispatchEvent(new CustomEvent('ambrin-file-saved', { detail: true }));
      const third = wiringHarness.saveFile('c.json', '3');
      dispatchEvent(new CustomEvent('ambrin-file-saved', { detail: 'yes' }));
      return { calls, results: await Promise.all([...both, third]) };
    });
    expect(answers).toEqual({ calls: ['a.json', 'c.json'], results: [true, true, false] });
    await context.close();
  });
});

test('the Storage Manager answers with true or false, and the garden lives in an app', async () => {
  const { page, context } = await openHarness();
  const keeping = await page.evaluate(() => wiringHarness.keeping());
  expect(keeping.where).toBe('app');
  expect(typeof keeping.persisted).toBe('boolean');
  expect(typeof keeping.persist).toBe('boolean');
  await context.close();
});
