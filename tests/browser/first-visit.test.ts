// A first visit to the packed game, from an empty store to the sun area and
// the chair, by keyboard alone; then the choices after a reload.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { gameUrl, openPage, useBrowser } from './support/browser';

const browser = useBrowser();

/** What has focus: a control's name, or the class of a block focused by script. */
const focus = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (!active || active === document.body) return 'body';
    const label = active.getAttribute('aria-label') ?? active.getAttribute('aria-labelledby');
    if (active instanceof HTMLInputElement && active.type === 'radio') return `radio ${active.name}=${active.value}`;
    if (active.id && document.querySelector(`label[for="${active.id}"]`)) return `field ${document.querySelector(`label[for="${active.id}"]`)!.textContent}`;
    return active.tagName === 'BUTTON' ? `button ${active.textContent!.trim() || label}` : `${active.tagName.toLowerCase()}.${active.className}`;
  });

/** Presses Tab until focus is on the target, giving every stop on the way. */
async function tabTo(page: Page, target: string | RegExp, limit = 40): Promise<string[]> {
  const stops: string[] = [];
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    const now = await focus(page);
    stops.push(now);
    if (typeof target === 'string' ? now === target : target.test(now)) return stops;
  }
  throw new Error(`Tab never reached ${target}: ${stops.join(' | ')}`);
}

const slots = (page: Page) =>
  page.evaluate(() => ({
    gardener: document.querySelectorAll('section.choice').length,
    town: document.querySelectorAll('section.ask').length,
    sun: document.querySelectorAll('.sun[tabindex]').length,
  }));

describe('a first visit', () => {
  test('from an empty store to the sun area and the chair, keyboard only, and the choices after a reload', { timeout: 180_000 }, async () => {
    const { page, context, violations, errors } = await openPage(browser(), gameUrl(), {
      timezoneId: 'Europe/London',
      locale: 'en-GB',
    });
    await page.getByRole('heading', { name: 'Who tends her?' }).waitFor();
    expect(await slots(page)).toEqual({ gardener: 1, town: 0, sun: 0 });
    expect(await focus(page)).toBe('body');

    // The gardener: Tab into the first group, arrows inside it, Tab across the groups.
    expect(await tabTo(page, /^radio /, 3)).toHaveLength(1);
    const firstGroup = await focus(page);
    await page.keyboard.press('ArrowRight');
    const picked = await focus(page);
    expect(picked).not.toBe(firstGroup);
    expect(picked.split('=')[0]).toBe(firstGroup.split('=')[0]);
    const stops = await tabTo(page, 'button This is me');
    expect(stops.filter((stop) => stop.startsWith('radio ')).length).toBe(5);
    await page.keyboard.press('Enter');

    // The gardener choice gives way to the rose screen with the town choice
    // under it; Tab crosses the rose screen to the town's field.
    await page.getByRole('heading', { name: 'Where do you want your sunset?' }).waitFor();
    expect(await slots(page)).toEqual({ gardener: 0, town: 1, sun: 0 });
    expect((await tabTo(page, 'field Town or city', 6)).slice(-2)).toEqual(['button Change gardener', 'field Town or city']);
    await page.keyboard.type('London');
    await page.locator('.ask .towns li').first().waitFor();
    await tabTo(page, /^button London\s+Westminster, United Kingdom$/, 4);
    await page.keyboard.press('Enter');

    // The sun area takes the focus.
    await expect.poll(() => focus(page)).toBe('div.sun');
    expect(await slots(page)).toEqual({ gardener: 0, town: 0, sun: 1 });
    expect(await page.locator('.sun p.sunset').textContent()).toMatch(/ in London\.$/);

    // The chair: focus on the scene, Escape, focus back on "Move the chair".
    expect(await tabTo(page, 'button Change town', 1)).toHaveLength(1);
    await tabTo(page, 'button Move the chair', 1);
    await page.keyboard.press('Enter');
    await expect.poll(() => focus(page)).toBe('div.scene');
    await page.keyboard.press('Escape');
    await expect.poll(() => focus(page)).toBe('button Move the chair');

    // Change town, then keep it: the field first, then back on the button that opened it.
    await page.keyboard.press('Shift+Tab');
    expect(await focus(page)).toBe('button Change town');
    await page.keyboard.press('Enter');
    await expect.poll(() => focus(page)).toBe('field Town or city');
    await tabTo(page, 'button Keep London', 4);
    await page.keyboard.press('Enter');
    await expect.poll(() => focus(page)).toBe('button Change town');

    // A reload finds both choices: no question is asked again.
    await page.reload();
    await page.locator('.sun p.sunset').waitFor();
    expect(await slots(page)).toEqual({ gardener: 0, town: 0, sun: 1 });
    expect(await page.locator('.sun p.sunset').textContent()).toMatch(/ in London\.$/);
    expect(await focus(page)).toBe('body');

    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });

  test('the gardener choice stands before the device zone is read or any date is formatted', async () => {
    const { page, context, violations, errors } = await openPage(browser(), 'about:blank');
    // When the choice first stands in the page, and when a date format is
    // first made (reading the device's zone makes one), by the page's clock.
    await context.addInitScript(() => {
      const seen = window as { choiceAt?: number; formatAt?: number };
      new MutationObserver((_, observer) => {
        if (!document.querySelector('section.choice')) return;
        seen.choiceAt = performance.now();
        observer.disconnect();
      }).observe(document, { childList: true, subtree: true });
      const Format = Intl.DateTimeFormat;
      Intl.DateTimeFormat = new Proxy(Format, {
        apply: (target, self, args) => ((seen.formatAt ??= performance.now()), Reflect.apply(target, self, args)),
        construct: (target, args) => ((seen.formatAt ??= performance.now()), Reflect.construct(target, args)),
      });
    });
    await page.goto(gameUrl());
    await page.getByRole('heading', { name: 'Who tends her?' }).waitFor();
    // Once the choice is painted, the page makes the garden's formatters ahead.
    await page.waitForFunction(() => (window as { formatAt?: number }).formatAt !== undefined);
    const { choiceAt, formatAt } = await page.evaluate(() => {
      const { choiceAt, formatAt } = window as { choiceAt?: number; formatAt?: number };
      return { choiceAt, formatAt };
    });
    expect(choiceAt).toBeGreaterThan(0);
    expect(formatAt).toBeGreaterThan(choiceAt!);
    expect(errors).toEqual([]);
    expect(await violations()).toEqual([]);
    await context.close();
  });
});
