// The town choice, the sun area and the chair scene in the page shell, over
// the real store and catalogue (the "place" harness has no gardener, so the
// shell asks for the town at once).
import { describe, expect, test } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { accessibilityViolations, openInContext, openPage, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();

const zoneOptions = { timezoneId: 'Europe/London', locale: 'en-GB' } as const;

async function open(query = '', options: Parameters<typeof openPage>[2] = {}): Promise<Opened> {
  const opened = await openPage(browser(), `${pageUrl('place')}${query}`, { ...zoneOptions, ...options });
  await opened.page.locator('html[data-ready]').waitFor();
  return opened;
}

type Harness = {
  placeHarness: { asked(): string[]; release(index: number, text: string): Promise<void>; fail(index: number): void };
};
const held = (page: Page) => ({
  asked: () => page.evaluate(() => (window as unknown as Harness).placeHarness.asked()),
  release: (index: number, text: string) =>
    page.evaluate(([i, t]) => (window as unknown as Harness).placeHarness.release(i, t), [index, text] as const),
  fail: (index: number) => page.evaluate((i) => (window as unknown as Harness).placeHarness.fail(i), index),
});

const field = (page: Page) => page.getByRole('searchbox', { name: 'Town or city' });
const found = (page: Page) => page.locator('.ask .found').textContent();
const towns = (page: Page) => page.locator('.ask .towns li .name').allTextContents();
const otherButtons = async (page: Page) =>
  (await page.locator('.ask .other button').allTextContents()).map((text) => text.trim());
const focused = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    return active?.getAttribute('aria-label') ?? active?.className ?? '';
  });
const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');

async function chooseLondon(page: Page): Promise<void> {
  await field(page).fill('London');
  await page.getByRole('button', { name: /^London\s*Westminster, United Kingdom$/ }).click();
}

describe('the town choice', () => {
  test('asks with no keep button; the count line reads the line for 0 until the first answer', async () => {
    const { page, context } = await open('?search=held');
    await page.getByRole('heading', { name: 'Where do you want your sunset?' }).waitFor();
    expect(await otherButtons(page)).toEqual(['Not now. Use London']);
    expect(await found(page)).toBe('');
    await field(page).pressSequentially('Lon');
    expect(await found(page)).toBe('No town by that name here. A larger one nearby will do.');
    await context.close();
  });

  test('"Lon" then "London", the first answer last: only the towns for "London" show', async () => {
    const { page, context } = await open('?search=held');
    await field(page).fill('Lon');
    await field(page).fill('London');
    await expect.poll(() => held(page).asked()).toEqual(['Lon', 'London']);
    await held(page).release(1, 'London');
    await expect.poll(() => towns(page)).toContain('London');
    const forLondon = await towns(page);
    await held(page).release(0, 'Lon');
    await page.waitForTimeout(100);
    expect(await towns(page)).toEqual(forLondon);
    expect(await found(page)).toBe(`${forLondon.length} towns`);
    await context.close();
  });

  test('a failed search logs and shows the line for 0; the next keystroke searches again', async () => {
    const { page, context, console: lines } = await open('?search=held');
    await field(page).fill('Pragu');
    await held(page).fail(0);
    await expect.poll(() => lines.join('\n')).toContain('sunset: the town search failed');
    expect(await found(page)).toBe('No town by that name here. A larger one nearby will do.');
    await field(page).press('e');
    await expect.poll(() => held(page).asked()).toEqual(['Pragu', 'Prague']);
    await held(page).release(1, 'Prague');
    await expect.poll(() => towns(page)).toContain('Prague');
    await context.close();
  });

  test('Enter in the field neither chooses nor clears', async () => {
    const { page, context } = await open();
    await field(page).fill('Prague');
    await expect.poll(() => towns(page)).toContain('Prague');
    await field(page).press('Enter');
    expect(await field(page).inputValue()).toBe('Prague');
    expect(await page.locator('.ask').count()).toBe(1);
    await context.close();
  });

  test.each([
    ['10,000 characters', 'a'.repeat(10_000)],
    ['only spaces and punctuation', '  ,.;:!?-–—()"\'  '],
    ['emoji', '🌹🌇🏙️'],
    ['mixed scripts', 'Москва東京London'],
    ['a pasted line break', 'Lon\ndon'],
  ])('takes %s without an error or a freeze', async (_, text) => {
    const { page, context, errors } = await open();
    await field(page).fill('Lo');
    await expect.poll(() => found(page)).not.toBe('No town by that name here. A larger one nearby will do.');
    await field(page).fill(text);
    const value = await field(page).inputValue();
    const blank = value.trim() === '';
    await expect
      .poll(async () => {
        const line = await found(page);
        const shown = (await towns(page)).length;
        return blank
          ? line === '' && shown === 0
          : line === (shown === 0 ? 'No town by that name here. A larger one nearby will do.' : shown === 1 ? 'One town' : `${shown} towns`);
      })
      .toBe(true);
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('the sun area', () => {
  test('a choice shows the sun area with focus, survives a reload, and "Change town" then "Keep" comes back to its button', async () => {
    const { page, context } = await open();
    await chooseLondon(page);
    await expect.poll(() => focused(page)).toBe('sun');
    expect(await page.locator('.sun p.sunset').textContent()).toMatch(/^(Tonight the sun sets|Tomorrow the sun rises|The sun rises) at \d{1,2}:\d\d in London\.$/);
    expect(await page.locator('.sun .hint').count()).toBe(0);

    await page.reload();
    await page.locator('.sun p.sunset').waitFor();
    expect(await page.locator('.sun p.sunset').textContent()).toContain('in London.');

    await page.getByRole('button', { name: 'Change town' }).click();
    await expect.poll(() => focused(page)).toBe('tesk-field__input');
    // Keeping the town gives focus back to the button that opened the change.
    await page.getByRole('button', { name: 'Keep London' }).click();
    await expect.poll(() => focusedText(page)).toBe('Change town');
    expect(await page.locator('.sun p.sunset').textContent()).toContain('in London.');
    await context.close();
  });

  test('"Not now" with no guess: no town, "Choose a town", and the keep button keeps the device zone', async () => {
    const { page, context } = await open('?guess=none');
    await page.getByRole('button', { name: 'Not now', exact: true }).click();
    await expect.poll(() => page.locator('.sun p').first().textContent()).toBe('Choose a town to see when the sun sets.');
    await page.getByRole('button', { name: 'Choose a town' }).click();
    expect(await otherButtons(page)).toEqual(['Not now']);
    await context.close();
  });

  test('the guessed town carries the hint, and its keep button reads its name', async () => {
    const { page, context } = await open();
    await page.getByRole('button', { name: 'Not now. Use London' }).click();
    await expect.poll(() => page.locator('.sun .hint').textContent()).toBe("A guess from this device's time zone.");
    await page.getByRole('button', { name: 'Change town' }).click();
    await page.getByRole('button', { name: 'Keep London' }).waitFor();
    await context.close();
  });

  test('a town the device could not keep shows the not-kept hint, logged with its cause', async () => {
    const { page, context, console: lines } = await open('?save=fail');
    await chooseLondon(page);
    await expect
      .poll(() => page.locator('.sun .hint').textContent())
      .toBe('This device could not keep your choice, so the garden will ask again next time.');
    expect(lines.join('\n')).toContain('sunset: the device could not keep the town');
    await page.reload();
    await field(page).waitFor();
    await context.close();
  });
});

describe('another page', () => {
  async function twoPages(): Promise<{ context: BrowserContext; here: Page; there: Page }> {
    const { context, page: here } = await open();
    const { page: there } = await openInContext(context, pageUrl('place'));
    await there.locator('html[data-ready]').waitFor();
    return { context, here, there };
  }

  test('choosing a town replaces this page\u2019s town choice while it asks', async () => {
    const { context, here, there } = await twoPages();
    await field(here).waitFor();
    await chooseLondon(there);
    await expect.poll(() => here.locator('.sun p.sunset').count()).toBe(1);
    expect(await here.locator('.ask').count()).toBe(0);
    await context.close();
  });

  test('choosing a town leaves an open change alone, and updates what it keeps', async () => {
    const { context, here, there } = await twoPages();
    await here.getByRole('button', { name: 'Not now. Use London' }).click();
    await here.getByRole('button', { name: 'Change town' }).click();
    await there.getByRole('button', { name: 'Change town' }).click();
    await field(there).fill('Prague');
    await there.getByRole('button', { name: /^Prague/ }).first().click();
    await expect.poll(() => here.locator('.ask .other button').first().textContent().then((t) => t?.trim())).toBe('Keep Prague');
    expect(await field(here).count()).toBe(1);
    await here.getByRole('button', { name: 'Keep Prague' }).click();
    await expect.poll(() => here.locator('.sun p.sunset').textContent()).toContain('in Prague.');
    await context.close();
  });
});

describe('the chair', () => {
  // 14:00 in London on a June day: the sunset at 21:21 is still to come.
  const start = new Date('2025-06-21T13:00:00Z');

  async function sitDown(options: Parameters<typeof openPage>[2] = {}) {
    const opened = await open('', options);
    await opened.page.clock.install({ time: start });
    await opened.page.clock.pauseAt(start.getTime() + 1000);
    await chooseLondon(opened.page);
    await opened.page.getByRole('button', { name: 'Move the chair' }).click();
    await opened.page.getByRole('dialog', { name: 'A sunset in the garden' }).waitFor();
    return opened;
  }

  const dialog = (page: Page) => page.getByRole('dialog', { name: 'A sunset in the garden' });

  test('opens with focus; Escape closes and gives focus back to "Move the chair"', async () => {
    const { page, context } = await sitDown();
    expect(await focused(page)).toBe('scene');
    expect(await dialog(page).getAttribute('aria-modal')).toBe('true');
    await page.keyboard.press('Escape');
    expect(await dialog(page).count()).toBe(0);
    await expect.poll(() => focusedText(page)).toBe('Move the chair');
    await context.close();
  });

  test('a tap while the sun goes down closes it', async () => {
    const { page, context } = await sitDown();
    await page.mouse.click(200, 100);
    expect(await dialog(page).count()).toBe(0);
    await expect.poll(() => focusedText(page)).toBe('Move the chair');
    await context.close();
  });

  test('watched to the end: the words tell the next sunset; a tap on the sky stays; again, then back', async () => {
    const { page, context, violations } = await sitDown();
    await page.clock.runFor(29_999);
    expect(await page.locator('.after-words').count()).toBe(0);
    await page.clock.runFor(1);
    await page.locator('.after-words').waitFor();
    expect(await page.locator('.after-words p.sunset').textContent()).toBe('Tonight the sun sets at 21:21 in London.');
    expect(await page.locator('.scene .sky.after').count()).toBe(1);
    await page.mouse.click(200, 100);
    expect(await dialog(page).count()).toBe(1);

    // Tab goes round the two buttons and never leaves the scene.
    await page.keyboard.press('Tab');
    expect(await focusedText(page)).toBe('Watch it again');
    await page.keyboard.press('Tab');
    expect(await focusedText(page)).toBe('Back to the rose');
    await page.keyboard.press('Tab');
    expect(await focusedText(page)).toBe('Watch it again');

    const firstSky = await page.locator('.scene .sky').elementHandle();
    await page.keyboard.press('Enter');
    expect(await page.locator('.after-words').count()).toBe(0);
    expect(await focused(page)).toBe('scene');
    expect(await firstSky!.evaluate((sky) => sky.isConnected)).toBe(false);
    expect(await page.locator('.scene .sky').evaluate((sky) => getComputedStyle(sky, '::before').animationPlayState)).toBe('running');
    await page.clock.runFor(30_000);
    await page.getByRole('button', { name: 'Back to the rose' }).click();
    expect(await dialog(page).count()).toBe(0);
    await expect.poll(() => focusedText(page)).toBe('Move the chair');
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('under reduced motion the dusk and the set sun show at once; the words still wait 30 s', async () => {
    const { page, context } = await sitDown({ reducedMotion: 'reduce' });
    await page.waitForTimeout(50);
    const sunTop = await page.locator('.scene .frame .sun').evaluate((sun) => {
      const frame = sun.parentElement!.getBoundingClientRect();
      return (sun.getBoundingClientRect().top - frame.top) / frame.height;
    });
    expect(sunTop).toBeGreaterThan(0.4);
    expect(await page.locator('.after-words').count()).toBe(0);
    await page.clock.runFor(30_000);
    await page.locator('.after-words').waitFor();
    await context.close();
  });

  test('opened and closed 100 times leaves no timer or listener behind', { timeout: 240_000 }, async () => {
    const { page, context } = await sitDown();
    await page.keyboard.press('Escape');
    // Count the page's pending timeouts from here on.
    await page.evaluate(() => {
      const pending = new Set<unknown>();
      const set = window.setTimeout;
      const clear = window.clearTimeout;
      Object.assign(window, {
        pendingTimeouts: pending,
        setTimeout: (run: () => void, ms?: number) => {
          const id = set(() => {
            pending.delete(id);
            run();
          }, ms);
          pending.add(id);
          return id;
        },
        clearTimeout: (id: number) => {
          pending.delete(id);
          clear(id);
        },
      });
    });
    const cdp = await context.newCDPSession(page);
    const listenerCount = async () => {
      let total = 0;
      for (const expression of ['window', 'document', 'document.body']) {
        const { result } = await cdp.send('Runtime.evaluate', { expression });
        const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId!, depth: -1 });
        total += listeners.length;
      }
      return total;
    };
    const before = await listenerCount();
    const button = page.getByRole('button', { name: 'Move the chair' });
    for (let i = 0; i < 100; i++) {
      await button.click();
      if (i % 10 === 0) await page.clock.runFor(30_000);
      await page.keyboard.press('Escape');
    }
    // The buttons' own short press timers end within a second; a sunset's
    // 30 s timer left behind would still be pending.
    await page.clock.runFor(2_000);
    expect(await page.evaluate(() => (window as unknown as { pendingTimeouts: Set<unknown> }).pendingTimeouts.size)).toBe(0);
    expect(await listenerCount()).toBe(before);
    expect(await dialog(page).count()).toBe(0);
    await context.close();
  });
});

describe('accessibility and the content policy', () => {
  test.each(['light', 'dark'] as const)('every view is clean in %s', { timeout: 120_000 }, async (colorScheme) => {
    const { page, context, violations } = await open('', { colorScheme });
    await page.clock.install({ time: new Date('2025-06-21T13:00:00Z') });
    await field(page).fill('London');
    await expect.poll(() => towns(page)).toContain('London');
    expect(await accessibilityViolations(page), 'town choice').toEqual([]);
    await page.getByRole('button', { name: /^London\s*Westminster/ }).click();
    await page.locator('.sun p.sunset').waitFor();
    expect(await accessibilityViolations(page), 'sun area').toEqual([]);
    await page.getByRole('button', { name: 'Move the chair' }).click();
    expect(await accessibilityViolations(page), 'chair, watching').toEqual([]);
    await page.clock.runFor(30_000);
    await page.locator('.after-words').waitFor();
    expect(await accessibilityViolations(page), 'chair, after').toEqual([]);
    expect(await violations()).toEqual([]);
    await context.close();
  });
});
