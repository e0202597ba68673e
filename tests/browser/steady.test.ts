// The garden stands still: nothing moves unless the player moves it. Her
// words change without moving the picture; a first visit's town question
// stays where it first showed; a focus the page moves is brought into view,
// at the smallest window too, and comes back to the button that opened a change.
import { describe, expect, test, vi } from 'vitest';
import type { BrowserContextOptions, Page } from 'playwright-core';
import { gameUrl, openInContext, openPage, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();
// Each test plays a stretch of the game in a fresh page.
vi.setConfig({ testTimeout: 120_000 });

// The harness key's windy day: the wind blows from 15:07 to 16:37 UTC.
const windyDay = new Date('2026-06-20T15:30:00Z');

const words = (page: Page) => page.locator('.rose .bubble').textContent();

/** The picture's top edge on the page (not in the view, which may have scrolled). */
const pictureTop = (page: Page) =>
  page.locator('.planet > svg').evaluate((svg) => svg.getBoundingClientRect().top + window.scrollY);

/** The name of what has the focus. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    return active?.getAttribute('aria-label') ?? active?.textContent?.trim() ?? '';
  });

/** Whether the elements matching `selector` lie wholly inside the view. */
const inView = (page: Page, selector: string) =>
  page.evaluate((selector) => {
    const boxes = [...document.querySelectorAll(selector)].map((element) => element.getBoundingClientRect());
    return boxes.length > 0 && boxes.every((box) => box.top >= 0 && box.bottom <= document.documentElement.clientHeight);
  }, selector);

async function done(opened: Opened): Promise<void> {
  expect(await opened.violations()).toEqual([]);
  expect(opened.errors).toEqual([]);
  await opened.context.close();
}

async function openHarness(width: number, height = 800): Promise<Opened> {
  const context = await browser().newContext({ timezoneId: 'UTC', viewport: { width, height } });
  await context.clock.install({ time: windyDay });
  await context.clock.pauseAt(windyDay);
  const opened = await openInContext(context, `${pageUrl('rose')}?log=windy`);
  await opened.page.locator('section.rose').waitFor();
  return opened;
}

/** A first visit to the game's page, up to the rose and the town question under her. */
async function firstVisit(options: BrowserContextOptions): Promise<Opened> {
  const opened = await openPage(browser(), gameUrl(), { timezoneId: 'Europe/London', ...options });
  await opened.page.getByRole('button', { name: 'This is me' }).click();
  await opened.page.locator('section.rose').waitFor();
  await opened.page.locator('section.ask').waitFor();
  return opened;
}

describe('her words', () => {
  // The page's content is centred when it is shorter than the window, so the
  // windows are the sizes at which it fills them: 320 by 480 and 480 by 800.
  test.each([
    [320, 480],
    [480, 800],
  ])('change at %i px without moving the picture', async (width, height) => {
    const opened = await openHarness(width, height);
    const { page, context } = opened;
    const seen: [string | null, number][] = [];
    const look = async () => seen.push([await words(page), await pictureTop(page)]);
    // The care ring stays open throughout: only her words change.
    await page.getByRole('button', { name: 'Care for her' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Shade her' }).waitFor();
    await look();
    // Shaded by the care ring's button: thanks; twenty minutes on, the long ask for water.
    await page.getByRole('button', { name: 'Shade her' }).click();
    await expect.poll(() => words(page)).toBe('Thank you.');
    await look();
    await context.clock.runFor(20 * 60_000);
    await expect.poll(() => words(page)).toBe('A little water, please. Pour slowly, and stop when my leaves lift.');
    await look();
    await page.getByRole('button', { name: 'Touch her' }).click();
    await expect.poll(() => words(page)).toBe('Oh. Hello.');
    await look();
    expect(seen.map(([said]) => said)).toEqual([
      'The wind is pulling at me. Could you shade me?',
      'Thank you.',
      'A little water, please. Pour slowly, and stop when my leaves lift.',
      'Oh. Hello.',
    ]);
    expect(new Set(seen.map(([, top]) => top)).size).toBe(1);
    // The room kept for her words holds the tallest she can say at this width.
    const room = await page.locator('.rose .speech').evaluate((speech) => ({
      height: speech.getBoundingClientRect().height,
      tallest: Math.max(...[...speech.children].map((child) => child.getBoundingClientRect().height)),
    }));
    expect(room.height).toBe(room.tallest);
    await done(opened);
  });
});

describe('the windbreak once set', () => {
  test('stands at her windward side, a picture only, while the wind blows, and goes when it drops', async () => {
    const opened = await openHarness(480);
    const { page, context } = opened;
    const standing = page.locator('.planet .windbreak.set');
    expect(await standing.count()).toBe(0);
    await page.getByRole('button', { name: 'Care for her' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Shade her' }).click();
    await expect.poll(() => standing.count()).toBe(1);
    expect(await standing.getAttribute('aria-hidden')).toBe('true');
    expect(await standing.evaluate((group) => getComputedStyle(group).pointerEvents)).toBe('none');
    // Only the set one: nothing to drag, and the wind still shows in the sky.
    expect(await page.getByRole('img', { name: /windbreak/i }).count()).toBe(0);
    expect(await page.locator('.planet .gusts').count()).toBe(1);
    // Left of her, where a dragged windbreak is set.
    const [windbreak, rose] = await Promise.all([standing.boundingBox(), page.locator('.planet .target').boundingBox()]);
    expect(windbreak!.x + windbreak!.width / 2).toBeLessThan(rose!.x + rose!.width / 2);
    // The wind drops at 16:37: the clock reading follows every 30 s.
    await context.clock.runFor(66 * 60_000);
    await expect.poll(() => standing.count()).toBe(1);
    await context.clock.runFor(60_000);
    await expect.poll(() => standing.count()).toBe(0);
    expect(await page.locator('.planet .gusts').count()).toBe(0);
    await done(opened);
  });
});

describe('a first visit', () => {
  test('the town question keeps its place from its first showing to the rose standing above it', async () => {
    const opened = await openPage(browser(), gameUrl(), { timezoneId: 'Europe/London', viewport: { width: 480, height: 800 } });
    const { page } = opened;
    const press = page.getByRole('button', { name: 'This is me' });
    await press.waitFor();
    // Every frame from the press on: where the town question stands, and whether the rose does.
    await page.evaluate(() => {
      const frames: { ask: number | null; rose: boolean }[] = [];
      (window as unknown as { frames_: typeof frames }).frames_ = frames;
      const look = () => {
        const ask = document.querySelector('section.ask');
        frames.push({ ask: ask ? ask.getBoundingClientRect().top + window.scrollY : null, rose: document.querySelector('section.rose') !== null });
        if (frames.length < 600 && !(ask && frames.filter((frame) => frame.ask !== null).length > 30)) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await press.click();
    await page.locator('section.ask').waitFor();
    const frames = await page.waitForFunction(() => {
      const frames = (window as unknown as { frames_: { ask: number | null; rose: boolean }[] }).frames_;
      return frames.filter((frame) => frame.ask !== null).length > 30 && frames;
    });
    const seen = (await frames.jsonValue()) as { ask: number | null; rose: boolean }[];
    const asked = seen.filter((frame) => frame.ask !== null);
    // The question never shows without the rose above it, and never moves.
    expect(asked.every((frame) => frame.rose)).toBe(true);
    expect(new Set(asked.map((frame) => frame.ask)).size).toBe(1);
    await done(opened);
  });
});

describe('at the smallest window, 320 by 480', () => {
  test.each([
    ['gliding', 'no-preference'],
    ['at once under reduced motion', 'reduce'],
  ] as const)('the care ring comes into view when it opens by pointer and by keyboard (%s)', async (_, reducedMotion) => {
    const opened = await firstVisit({ viewport: { width: 320, height: 480 }, reducedMotion });
    const { page } = opened;
    const ring = '.rose .care, #rose-water-hint';
    const target = page.getByRole('button', { name: 'Care for her' });
    await target.click();
    await expect.poll(() => focused(page)).toBe('Water');
    if (reducedMotion === 'reduce') expect(await inView(page, ring)).toBe(true);
    await expect.poll(() => inView(page, ring)).toBe(true);
    // Escape gives her the focus back, in view.
    await page.keyboard.press('Escape');
    await expect.poll(() => focused(page)).toBe('Care for her');
    await expect.poll(() => inView(page, '.planet .target')).toBe(true);
    // From the top of the page, by keyboard.
    await page.evaluate(() => window.scrollTo(0, 0));
    await target.evaluate((element: SVGElement) => element.focus({ preventScroll: true }));
    expect(await inView(page, ring)).toBe(false);
    await page.keyboard.press('Enter');
    await expect.poll(() => focused(page)).toBe('Water');
    await expect.poll(() => inView(page, ring)).toBe(true);
    await done(opened);
  });

  test('a change of gardener or of town closed gives the focus back to its button, in view', async () => {
    const opened = await firstVisit({ viewport: { width: 320, height: 480 } });
    const { page } = opened;
    await page.getByRole('button', { name: /^Not now/ }).click();
    await page.locator('.sun').waitFor();

    await page.getByRole('button', { name: 'Change gardener' }).click();
    await expect.poll(() => focused(page)).toBe('Who tends her?');
    await expect.poll(() => inView(page, 'section.choice h2')).toBe(true);
    await page.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => focused(page)).toBe('Change gardener');
    await expect.poll(() => inView(page, '.rose .more')).toBe(true);

    await page.getByRole('button', { name: /^(Change town|Choose a town)$/ }).click();
    await expect.poll(() => page.evaluate(() => document.activeElement?.matches('section.ask input, section.ask [contenteditable]'))).toBe(true);
    await expect.poll(() => inView(page, 'section.ask h2')).toBe(true);
    await page.keyboard.type('Lisbon');
    await page.locator('section.ask .towns li').first().waitFor();
    await expect.poll(() => inView(page, 'section.ask .towns li:first-child')).toBe(true);
    await page.getByRole('button', { name: 'Keep London' }).click();
    await expect.poll(() => focused(page)).toMatch(/^(Change town|Choose a town)$/);
    await expect.poll(() => inView(page, '.sun')).toBe(true);
    await done(opened);
  });
});

describe('text that sits well', () => {
  /** How many lines the shown parts (`part`) of the row `selector` stand on. */
  const lines = (page: Page, selector: string, part: string) =>
    page.locator(selector).evaluate(
      (row, part) =>
        new Set(
          [...row.querySelectorAll(`:scope > ${part}`)]
            .filter((child) => getComputedStyle(child).display !== 'none')
            .map((child) => Math.round(child.getBoundingClientRect().top)),
        ).size,
      part,
    );

  test.each([
    [320, 3, 3],
    [480, 1, 1],
    [800, 1, 1],
  ])('at %i px the quiet buttons stand on %i line(s) and the credit on %i, never with a dot at a line end', async (width, buttons, credit) => {
    const opened = await firstVisit({ viewport: { width, height: 800 } });
    const { page } = opened;
    expect(await lines(page, '.rose .more', 'button')).toBe(buttons);
    expect(await lines(page, '.credit', 'span')).toBe(credit);
    // A dot shows only between two parts on its own line.
    const dots = await page.locator('.credit').evaluate((line) => {
      const parts = [...line.children].filter((child) => getComputedStyle(child).display !== 'none');
      return parts.map((part, i) => {
        if (!part.classList.contains('tesk-credit__dot')) return true;
        const top = part.getBoundingClientRect().top;
        const before = parts[i - 1]?.getBoundingClientRect().top;
        const after = parts[i + 1]?.getBoundingClientRect().top;
        return before === top && after === top;
      });
    });
    expect(dots.every(Boolean)).toBe(true);
    await done(opened);
  });

  test('at 320 px the water hint leaves no word alone on its last line', async () => {
    const opened = await firstVisit({ viewport: { width: 320, height: 480 } });
    const { page } = opened;
    await page.getByRole('button', { name: 'Care for her' }).click();
    const hint = page.locator('#rose-water-hint');
    await hint.waitFor();
    const lastLine = await hint.evaluate((paragraph) => {
      const range = document.createRange();
      range.selectNodeContents(paragraph);
      const rects = [...range.getClientRects()];
      const bottom = Math.max(...rects.map((rect) => rect.top));
      // The words on the last line: measured word by word.
      const text = paragraph.textContent ?? '';
      const node = paragraph.firstChild!;
      let words = 0;
      for (const match of text.matchAll(/\S+/g)) {
        const word = document.createRange();
        word.setStart(node, match.index!);
        word.setEnd(node, match.index! + match[0].length);
        if (Math.abs(word.getBoundingClientRect().top - bottom) < 2) words++;
      }
      return { lines: new Set(rects.map((rect) => Math.round(rect.top))).size, words };
    });
    if (lastLine.lines > 1) expect(lastLine.words).toBeGreaterThan(1);
    await done(opened);
  });
});
