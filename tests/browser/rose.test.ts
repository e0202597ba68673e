import { describe, expect, test } from 'vitest';
import type { BrowserContextOptions, Page } from 'playwright-core';
import { accessibilityViolations, openInContext, openPage, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();

// The harness key's calm day, and its weedy, petal-dropping day while the wind blows (15:07 to 16:37 UTC).
const calmDay = new Date('2026-06-19T10:00:00Z');
const windyDay = new Date('2026-06-20T15:30:00Z');

type Appended = { act: string; amount: number | null };

async function open(query: string, at: Date, options: BrowserContextOptions = {}): Promise<Opened> {
  const context = await browser().newContext({ timezoneId: 'UTC', ...options });
  await context.clock.install({ time: at });
  await context.clock.pauseAt(at);
  const opened = await openInContext(context, `${pageUrl('rose')}?${query}`);
  await opened.page.locator('section.rose').waitFor();
  return opened;
}

const words = (page: Page) => page.locator('.rose .bubble').textContent();
const appended = (page: Page) => page.evaluate(() => (window as unknown as { roseHarness: { appended(): Appended[] } }).roseHarness.appended());
const focusedName = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent?.trim() ?? '');
const roseTarget = (page: Page) => page.getByRole('button', { name: 'Care for her' });
const numbers = (page: Page) => page.locator('#rose-numbers dd').allTextContents();

async function openRing(page: Page): Promise<void> {
  await roseTarget(page).focus();
  await page.keyboard.press('Enter');
  await expect.poll(() => focusedName(page)).toBe('Water');
}

async function done(opened: Opened): Promise<void> {
  expect(await opened.violations()).toEqual([]);
  expect(opened.errors).toEqual([]);
  await opened.context.close();
}

describe('a first visit', () => {
  test('she asks for water; her numbers read 30, 0, resting, steady', async () => {
    const opened = await open('log=first', calmDay);
    const { page } = opened;
    expect(await words(page)).toBe('My soil is getting dry.');
    expect(await page.getByRole('img', { name: 'The rose, a bud.' }).count()).toBe(1);
    const toggle = page.getByRole('button', { name: 'Her numbers' });
    expect(await toggle.getAttribute('aria-expanded')).toBe('false');
    await toggle.click();
    expect(await toggle.getAttribute('aria-expanded')).toBe('true');
    expect(await page.locator('#rose-numbers dt').allTextContents()).toEqual(['Water', 'Days of care', 'Warmth', 'How she is']);
    expect(await numbers(page)).toEqual(['30 %', '0', 'resting', 'steady']);
    expect(await page.locator('.rose .said').textContent()).toBe('');
    expect(await page.locator('.rose .hint').count()).toBe(0);
    await done(opened);
  });
});

describe('pouring with the water button', () => {
  test('held Space pours once, ignoring repeats, and shows the meter and the pour line', async () => {
    const opened = await open('log=first', calmDay);
    const { page, context } = opened;
    await openRing(page);
    await page.keyboard.down('Space');
    await page.keyboard.down('Space');
    await context.clock.runFor(1000);
    expect(await page.locator('.rose > .can meter').getAttribute('max')).toBe('1.2');
    expect(await page.locator('.rose .water').getAttribute('class')).toContain('pouring');
    expect(await page.locator('.rose .said').textContent()).toBe('Her leaves lift.');
    await context.clock.runFor(2000);
    expect(Number(await page.locator('.rose > .can meter').getAttribute('value'))).toBeCloseTo(0.9, 6);
    expect(await appended(page)).toEqual([]);
    await page.keyboard.up('Space');
    expect(await appended(page)).toEqual([{ act: 'water', amount: 1 }]);
    await expect.poll(() => words(page)).toBe('Thank you.');
    expect(await page.locator('.rose > .can').count()).toBe(0);
    expect(await page.locator('.rose .said').textContent()).toBe('');
    await done(opened);
  });

  test('a held pointer pours until it is let go, even outside the button', async () => {
    const opened = await open('log=first', calmDay);
    const { page, context } = opened;
    await openRing(page);
    // The ring glides into view in real time; hovering waits until the button stands still.
    await page.locator('.rose .water').hover();
    await page.mouse.down();
    await context.clock.runFor(1000);
    await page.mouse.move(5, 5);
    await context.clock.runFor(1000);
    expect(await appended(page)).toEqual([]);
    await page.mouse.up();
    // 40 ticks at the button's tilt: 40 × 1.005 / 60 = 0.67.
    expect(await appended(page)).toEqual([{ act: 'water', amount: 0.67 }]);
    await done(opened);
  });

  test('the can held and tipped pours faster; the drops replace it; one water event', async () => {
    const opened = await open('log=first', calmDay);
    const { page, context } = opened;
    const can = page.getByRole('img', { name: 'The watering can. Press it and tilt sideways to pour.' });
    const box = (await can.boundingBox())!;
    const scale = await page.locator('.planet > svg').first().evaluate((svg) => svg.getBoundingClientRect().width / 360);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    expect(await can.count()).toBe(0);
    // 500 ms level, then 500 ms fully tipped (140 view-box units sideways).
    await context.clock.runFor(500);
    await page.mouse.move(box.x + box.width / 2 + 150 * scale, box.y + box.height / 2);
    await context.clock.runFor(500);
    await page.mouse.up();
    // 10 ticks at 0.4 and 10 at 1.5: 19 / 60 of a pour.
    expect(await appended(page)).toEqual([{ act: 'water', amount: 0.32 }]);
    await expect.poll(() => can.count()).toBe(1);
    await done(opened);
  });

  test('losing focus ends the pour; a press too short to pour gives nothing', async () => {
    const opened = await open('log=first', calmDay);
    const { page, context } = opened;
    await openRing(page);
    await page.keyboard.down('Enter');
    await context.clock.runFor(40);
    await page.keyboard.up('Enter');
    expect(await appended(page)).toEqual([]);
    await page.keyboard.down('Enter');
    await context.clock.runFor(500);
    await page.locator('.rose .more button').first().focus();
    expect(await appended(page)).toEqual([{ act: 'water', amount: 0.17 }]);
    await page.keyboard.up('Enter');
    expect(await appended(page)).toHaveLength(1);
    await done(opened);
  });
});

describe('the care ring', () => {
  test('opens onto the water button, closes with Escape or Close onto her target', async () => {
    const opened = await open('log=windy', windyDay);
    const { page } = opened;
    expect(await roseTarget(page).getAttribute('aria-expanded')).toBe('false');
    await openRing(page);
    expect(await roseTarget(page).getAttribute('aria-expanded')).toBe('true');
    const ring = page.getByRole('group', { name: 'What she needs' });
    expect((await ring.getByRole('button').allTextContents()).map((text) => text.trim())).toEqual([
      'Water',
      'Shade her',
      'Pull the weeds',
      'Gather the petals',
      'Touch her',
      'Close',
    ]);
    expect(await page.locator('.rose .water').getAttribute('aria-describedby')).toBe('rose-water-hint');
    expect(await page.locator('#rose-water-hint').textContent()).toBe('Hold to pour. Let go when her leaves lift.');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    expect(await focusedName(page)).toBe('Pull the weeds');
    await page.keyboard.press('Escape');
    expect(await ring.count()).toBe(0);
    await expect.poll(() => focusedName(page)).toBe('Care for her');
    await openRing(page);
    await ring.getByRole('button', { name: 'Close' }).click();
    expect(await ring.count()).toBe(0);
    await expect.poll(() => focusedName(page)).toBe('Care for her');
    await done(opened);
  });

  test('each need button gives its care once; she thanks, then asks for what is left', async () => {
    const opened = await open('log=windy', windyDay);
    const { page, context } = opened;
    expect(await words(page)).toBe('The wind is pulling at me. Could you shade me?');
    await openRing(page);
    await page.getByRole('button', { name: 'Shade her' }).click();
    await expect.poll(() => words(page)).toBe('Thank you.');
    expect(await page.getByRole('button', { name: 'Shade her' }).count()).toBe(0);
    await expect.poll(() => focusedName(page)).toBe('Water');
    await page.getByRole('button', { name: 'Pull the weeds' }).click();
    await page.getByRole('button', { name: 'Gather the petals' }).click();
    expect(await appended(page)).toEqual([
      { act: 'shade', amount: null },
      { act: 'weed', amount: null },
      { act: 'petals', amount: null },
    ]);
    await context.clock.runFor(20 * 60_000);
    await expect.poll(() => words(page)).toBe('A little water, please. Pour slowly, and stop when my leaves lift.');
    await done(opened);
  });

  test('touches in a rush: two fond replies, then thorns, then silence for 4 s', async () => {
    const opened = await open('log=first', calmDay);
    const { page, context } = opened;
    await openRing(page);
    const touch = page.getByRole('button', { name: 'Touch her' });
    const replies: (string | null)[] = [];
    for (let i = 0; i < 4; i++) {
      await touch.click();
      replies.push(await words(page));
      await context.clock.runFor(300);
    }
    expect(replies).toEqual(['Oh. Hello.', 'That tickles.', 'Gently. I have thorns.', 'Gently. I have thorns.']);
    // The first fond reply blushed her; the blush goes with the last reply.
    expect(await page.getByRole('img', { name: 'The rose, a bud, blushing.' }).count()).toBe(1);
    // The thorns came 600 ms ago and stay 4000 ms; the touch during the rest changed nothing.
    await context.clock.runFor(3399);
    expect(await words(page)).toBe('Gently. I have thorns.');
    await context.clock.runFor(1);
    await expect.poll(() => words(page)).toBe('My soil is getting dry.');
    expect(await page.getByRole('img', { name: 'The rose, a bud.' }).count()).toBe(1);
    await touch.click();
    expect(await words(page)).toBe('Oh. Hello.');
    await done(opened);
  });
});

describe('failures', () => {
  test('a failed first read shows nothing of the screen and logs why', async () => {
    const context = await browser().newContext({ timezoneId: 'UTC' });
    const opened = await openInContext(context, `${pageUrl('rose')}?fail=read`);
    await opened.page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await expect.poll(() => opened.console.some((line) => line.startsWith('error: rose: could not read her care log'))).toBe(true);
    expect(await opened.page.locator('#app *').count()).toBe(0);
    expect(await opened.page.locator('h1').textContent()).toBe('Ambrin Tesk');
    await done(opened);
  });

  test('care that cannot be kept still counts and shows the hint', async () => {
    const opened = await open('log=first', calmDay);
    await opened.context.close();
    const failing = await open('log=first&fail=append', calmDay);
    const { page } = failing;
    await openRing(page);
    await page.keyboard.down('Space');
    await failing.context.clock.runFor(1000);
    await page.keyboard.up('Space');
    await expect.poll(() => words(page)).toBe('Thank you.');
    await expect.poll(() => page.locator('.rose p.hint').last().textContent()).toBe(
      'This device could not keep today\u2019s care, so it lasts only until the garden closes.',
    );
    expect(failing.console.some((line) => line.startsWith('error: rose: the device could not keep this care'))).toBe(true);
    await done(failing);
  });
});

describe('two pages of one garden', () => {
  test("each sees the other's care", async () => {
    const context = await browser().newContext({ timezoneId: 'UTC' });
    const first = await openInContext(context, `${pageUrl('rose')}?wiring=store`);
    await first.page.locator('section.rose').waitFor();
    const second = await openInContext(context, `${pageUrl('rose')}?wiring=store`);
    await second.page.locator('section.rose').waitFor();
    for (const { page } of [first, second]) await page.getByRole('button', { name: 'Her numbers' }).click();

    const pour = async (page: Page, ms: number) => {
      await openRing(page);
      await page.keyboard.down('Space');
      await page.waitForTimeout(ms);
      await page.keyboard.up('Space');
    };
    // Over a second at the button's tilt: more than a third of a pour, enough to lift her leaves.
    await pour(first.page, 1500);
    await expect.poll(async () => (await numbers(first.page))[1]).toBe('1');
    await expect.poll(() => numbers(second.page)).toEqual(await numbers(first.page));
    await pour(second.page, 1000);
    const afterSecond = await numbers(second.page);
    expect(afterSecond).not.toEqual(['30 %', '0', 'resting', 'steady']);
    await expect.poll(() => numbers(first.page)).toEqual(afterSecond);
    for (const opened of [first, second]) {
      expect(await opened.violations()).toEqual([]);
      expect(opened.errors).toEqual([]);
    }
    await context.close();
  });
});

describe('a long log over the real store', () => {
  /** Adds `count` care events for the page's own key straight to its log, a few a day up to yesterday; gives how many rows the log holds. */
  const plant = (page: Page, count: number, back: number) =>
    page.evaluate(
      async ([count, back]) => {
        const done = <T,>(request: IDBRequest<T>) =>
          new Promise<T>((resolve, reject) => {
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
          });
        const db = await done(indexedDB.open('ambrin'));
        const self = (await done(db.transaction('keys').objectStore('keys').get('self'))) as { publicKey: string };
        const tx = db.transaction('events', 'readwrite');
        const acts = ['water', 'weed', 'petals', 'shade'];
        const day = 86_400_000;
        const start = Date.now() - (Math.floor(Date.now() / day) * day === Date.now() ? 0 : Date.now() % day) - back * day;
        for (let i = 0; i < count; i++) {
          const ts = start + Math.floor(i / 4) * day + (8 + 3 * (i % 4)) * 3_600_000;
          const act = acts[i % 4];
          const event: Record<string, unknown> = {
            kind: 'care', ts, localDay: new Date(ts).toISOString().slice(0, 10), from: self.publicKey, to: self.publicKey,
            act, trace: 'petal:rose', messageId: null, clientVersion: '0.1.3',
          };
          if (act === 'water') event.amount = 0.5;
          tx.objectStore('events').add({ event });
        }
        await new Promise((resolve) => (tx.oncomplete = resolve));
        const rows = await done(db.transaction('events').objectStore('events').count());
        db.close();
        return rows;
      },
      [count, back],
    );
  const keptThrough = (page: Page) =>
    page.evaluate(
      () =>
        new Promise<number | null>((resolve) => {
          const open = indexedDB.open('ambrin');
          open.onsuccess = () => {
            const get = open.result.transaction('profile').objectStore('profile').get('logSummary');
            get.onsuccess = () => resolve((get.result?.value?.through as number | undefined) ?? null);
          };
        }),
    );
  /** Her words (none when she needs nothing), her picture and her numbers. */
  const seen = async (page: Page) => [
    ...(await page.evaluate(() => [
      document.querySelector('.rose .bubble')?.textContent ?? '',
      document.querySelector('.rose .rose-picture')?.innerHTML ?? '',
    ])),
    ...(await numbers(page)),
  ];

  test('a later start shows her from the kept summary and the rows after it, as the whole log does, and nothing changes once it is read', async () => {
    const context = await browser().newContext({ timezoneId: 'UTC' });
    const opened = await openInContext(context, `${pageUrl('rose')}?wiring=store`);
    const { page } = opened;
    await page.locator('section.rose').waitFor();
    expect(await plant(page, 400, 101)).toBe(400);
    // The first start over the log reads it whole and keeps its summary once she is drawn.
    await page.reload();
    await page.locator('section.rose').waitFor();
    await expect.poll(() => keptThrough(page), { timeout: 10_000 }).toBe(400);
    expect(await plant(page, 8, 1)).toBe(408);

    await page.reload();
    await page.getByRole('button', { name: 'Her numbers' }).click();
    await page.locator('#rose-numbers').waitFor();
    const fromSummary = await seen(page);
    // Shown before the whole log was read: the summary it keeps then is not yet written.
    expect(await keptThrough(page)).toBe(400);
    // The whole log read once the page has settled, and a summary kept that covers the new rows.
    await expect.poll(() => keptThrough(page), { timeout: 10_000 }).toBe(408);
    expect(await seen(page)).toEqual(fromSummary);

    // Without a summary the whole log gives the same rose.
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          const open = indexedDB.open('ambrin');
          open.onsuccess = () => {
            const tx = open.result.transaction('profile', 'readwrite');
            tx.objectStore('profile').delete('logSummary');
            tx.oncomplete = resolve;
          };
        }),
    );
    await page.reload();
    await page.getByRole('button', { name: 'Her numbers' }).click();
    await page.locator('#rose-numbers').waitFor();
    expect(await seen(page)).toEqual(fromSummary);
    expect(fromSummary.slice(2)).not.toEqual(['30 %', '0', 'resting', 'steady']);
    expect(opened.errors).toEqual([]);
    await context.close();
  }, 60_000);
});

describe('accessibility', () => {
  test.each(['light', 'dark'] as const)('clean in %s with the ring and the numbers open', async (colorScheme) => {
    const opened = await open('log=windy', windyDay, { colorScheme });
    const { page } = opened;
    await openRing(page);
    await page.getByRole('button', { name: 'Her numbers' }).click();
    // axe waits on timers of its own.
    await opened.context.clock.resume();
    expect(await accessibilityViolations(page)).toEqual([]);
    await done(opened);
  });
});
