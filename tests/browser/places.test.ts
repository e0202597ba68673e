import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { allTowns } from '../../places/catalogue';
import { catalogueTables } from '../../places/catalogue-tables';
import { openPage, pageUrl, useBrowser } from './support/browser';

const browser = useBrowser();

type Found = { towns: string[] } | { error: string };

const chunk = /\/catalogue-[\w-]+\.js$/;

/** Opens the harness with a route in place before the page asks for anything, and counts chunk requests. */
async function open(route: (request: number) => 'pass' | 'fail' | Promise<'pass'>) {
  const { page, context, errors } = await openPage(browser(), 'about:blank');
  let requests = 0;
  await page.route(chunk, async (r) => {
    requests++;
    const verdict = await route(requests);
    if (verdict === 'fail') await r.abort('connectionrefused');
    else await r.continue();
  });
  await page.goto(pageUrl('places'));
  await page.locator('html[data-ready="true"]').waitFor({ state: 'attached' });
  return { page, context, errors, requests: () => requests };
}

const search = (page: Page, texts: string[]) =>
  page.evaluate(
    (all) =>
      Promise.all(
        all.map((text) => (window as unknown as { placesHarness: { search(t: string): Promise<Found> } }).placesHarness.search(text)),
      ),
    texts,
  );

describe('the town catalogue chunk', () => {
  test('is not fetched when the page loads, not even for the zone guess', async () => {
    const { page, context, requests } = await open(() => 'pass');
    const guess = await page.evaluate(() =>
      (window as unknown as { placesHarness: { guess(z: string): unknown } }).placesHarness.guess('Asia/Tokyo'),
    );
    expect(guess).toEqual({ name: 'Tokyo', region: '', country: 'Japan', lat: 35.69, lon: 139.75, timeZone: 'Asia/Tokyo' });
    await page.waitForLoadState('networkidle');
    expect(requests()).toBe(0);
    await context.close();
  });

  test('is fetched once by the first search, however many searches start before it arrives', async () => {
    let release!: () => void;
    const held = new Promise<'pass'>((resolve) => (release = () => resolve('pass')));
    const { page, context, requests, errors } = await open(() => held);

    const pending = search(page, ['London', 'Bombay', 'Sao Paulo']);
    await expect.poll(requests).toBe(1);
    release();
    expect(await pending).toEqual([
      {
        towns: [
          'London, United Kingdom',
          'London, Canada',
          'London, United States of America',
          'Londonderry/Derry, United Kingdom',
          'East London, South Africa',
          'New London, United States of America',
        ],
      },
      { towns: ['Mumbai, India'] },
      { towns: ['São Paulo, Brazil'] },
    ]);
    expect(await search(page, ['Koln'])).toEqual([{ towns: ['Cologne, Germany'] }]);
    expect(requests()).toBe(1);
    expect(errors).toEqual([]);
    await context.close();
  });

  test('after a failed load, the next search loads it again', async () => {
    const { page, context, requests } = await open((n) => (n === 1 ? 'fail' : 'pass'));

    const failed = await search(page, ['London', 'Zurich']);
    expect(requests()).toBe(1);
    expect(failed).toHaveLength(2);
    for (const result of failed) expect(result).toHaveProperty('error');

    expect(await search(page, ['Zurich'])).toEqual([{ towns: ['Zürich, Switzerland'] }]);
    expect(requests()).toBe(2);
    await context.close();
  });

  test('reads to the same tables and towns in Chromium as in Node, town by town', async () => {
    // The order of the towns is worked out on reading, from texts normalised by the engine.
    const { page, context, errors } = await open(() => 'pass');
    const read = await page.evaluate(() =>
      (window as unknown as { placesHarness: { read(): Promise<string> } }).placesHarness.read(),
    );
    const { tables, towns } = JSON.parse(read);
    expect(tables.countries).toEqual(catalogueTables().countries);
    expect(tables.zones).toEqual(catalogueTables().zones);
    const differing = catalogueTables().rows.filter((row, i) => JSON.stringify(row) !== JSON.stringify(tables.rows[i]));
    expect(differing).toEqual([]);
    expect(tables.rows).toHaveLength(7342);
    expect(towns).toEqual(allTowns());
    expect(errors).toEqual([]);
    await context.close();
  });
});
