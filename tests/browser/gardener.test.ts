import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { accessibilityViolations, openPage, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();

type Look = Record<string, string>;
type FigureWindow = { figureHarness: { set(props: object): void } };

const firstVisit = (options = {}) => openChoice(pageUrl('gardener'), options);
const changing = (options = {}) => openChoice(`${pageUrl('gardener')}?changing`, options);

async function openChoice(url: string, options = {}): Promise<Opened> {
  const opened = await openPage(browser(), url, options);
  await opened.page.locator('.choice h2').waitFor();
  return opened;
}

/** What has focus: "property=value" for a radio, else the element's text. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active instanceof HTMLInputElement && active.type === 'radio') {
      return `${active.name.slice(active.name.lastIndexOf('-') + 1)}=${active.value}`;
    }
    return active?.textContent?.trim() ?? '';
  });

/** The value checked in each group, by property. */
const checked = (page: Page) =>
  page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll<HTMLInputElement>('.choice input[type=radio]:checked')].map((input) => [
        input.name.slice(input.name.lastIndexOf('-') + 1),
        input.value,
      ]),
    ),
  );

const harness = (page: Page) =>
  page.evaluate(() => {
    const h = (window as unknown as { gardenerHarness: { chosen: Look[]; cancels: number; saved: Look } }).gardenerHarness;
    return { chosen: h.chosen, cancels: h.cancels, saved: h.saved };
  });

/** What the preview draws, read from its shapes. */
const preview = (page: Page) =>
  page.evaluate(() => {
    const figure = document.querySelector('.choice .preview .gardener')!;
    return {
      strawBrim: figure.querySelectorAll('ellipse[fill="#e6c98a"]').length,
      bun: figure.querySelectorAll('circle[cx="0"][cy="-66"][r="4.5"]').length,
      trouserLegs: [...figure.querySelectorAll('path[stroke-width="7"]')].map((p) => p.getAttribute('stroke')),
      pose: figure.getAttribute('class'),
    };
  });

const defaults = { presentation: 'girl', skin: 'skin-3', hair: 'braids', hairColour: 'brown', clothes: 'sage', hat: 'straw-hat' };

describe('the gardener choice on a first visit', () => {
  test('starts on the default look, with no Close and no forced focus', async () => {
    const { page, context, violations, errors } = await firstVisit();
    expect(await checked(page)).toEqual(defaults);
    expect(await page.getByRole('region', { name: 'Who tends her?' }).count()).toBe(1);
    expect(await page.locator('.choice .why').textContent()).toBe('Choose your gardener. You can change this later.');
    expect(await page.getByRole('img', { name: 'Your gardener' }).count()).toBe(1);
    expect(await page.locator('.choice legend').allTextContents()).toEqual([
      'Gardener',
      'Skin',
      'Hair',
      'Hair colour',
      'Clothes',
      'Hat',
    ]);
    expect(await page.locator('.choice button').evaluateAll((buttons) => buttons.map((b) => b.textContent?.trim()))).toEqual([
      'This is me',
    ]);
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true);
    expect(await preview(page)).toEqual({ strawBrim: 1, bun: 0, trouserLegs: [], pose: 'gardener stand' });
    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });

  test('keyboard only: Tab goes group by group, arrows pick within a group, and the pick redraws the preview', async () => {
    const { page, context } = await firstVisit();
    const order: string[] = [];
    for (let i = 0; i < 7; i++) {
      await page.keyboard.press('Tab');
      order.push(await focused(page));
    }
    expect(order).toEqual([
      'presentation=girl',
      'skin=skin-3',
      'hair=braids',
      'hairColour=brown',
      'clothes=sage',
      'hat=straw-hat',
      'This is me',
    ]);

    // Back to the first group; right picks the next value, and the preview follows.
    for (let i = 0; i < 6; i++) await page.keyboard.press('Shift+Tab');
    expect(await focused(page)).toBe('presentation=girl');
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toBe('presentation=boy');
    expect((await preview(page)).trouserLegs).toEqual(['#7fa07a', '#7fa07a']);

    // Arrows stay inside their group and wrap round it.
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toBe('presentation=girl');
    await page.keyboard.press('ArrowLeft');
    expect(await focused(page)).toBe('presentation=boy');

    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toBe('hair=bun');
    expect((await preview(page)).bun).toBe(1);

    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowLeft');
    expect(await focused(page)).toBe('hat=none');
    expect((await preview(page)).strawBrim).toBe(0);

    await page.keyboard.press('Tab');
    expect(await focused(page)).toBe('This is me');
    await page.keyboard.press('Enter');
    const look = { ...defaults, presentation: 'boy', hair: 'bun', clothes: 'plum', hat: 'none' };
    expect((await harness(page)).chosen).toEqual([look]);
    expect(await checked(page)).toEqual(look);
    await context.close();
  });

  test('Enter on an option submits the form with the look as it stands', async () => {
    const { page, context, violations } = await firstVisit();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    expect((await harness(page)).chosen).toEqual([{ ...defaults, skin: 'skin-2' }]);
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('pressing an option picks it', async () => {
    const { page, context } = await firstVisit();
    await page.getByText('Tone 6').click();
    await page.getByText('Curly').click();
    await page.getByRole('button', { name: 'This is me' }).click();
    expect((await harness(page)).chosen).toEqual([{ ...defaults, skin: 'skin-6', hair: 'curly' }]);
    await context.close();
  });
});

describe('the gardener choice while changing the gardener', () => {
  test('starts on the saved look with the heading focused, and Close hands back nothing', async () => {
    const { page, context, violations, errors } = await changing();
    const { saved } = await harness(page);
    expect(await checked(page)).toEqual(saved);
    await expect.poll(() => focused(page)).toBe('Who tends her?');
    expect(await preview(page)).toEqual({ strawBrim: 0, bun: 0, trouserLegs: ['#5b6fa6', '#5b6fa6'], pose: 'gardener stand' });

    await page.keyboard.press('Tab');
    expect(await focused(page)).toBe('presentation=boy');
    await page.keyboard.press('ArrowLeft');
    for (let i = 0; i < 7; i++) await page.keyboard.press('Tab');
    expect(await focused(page)).toBe('Close');
    await page.keyboard.press('Enter');
    expect(await harness(page)).toMatchObject({ chosen: [], cancels: 1 });
    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('accessibility', () => {
  test.each([
    ['light', 'first visit'],
    ['dark', 'first visit'],
    ['light', 'changing'],
    ['dark', 'changing'],
  ] as const)('no axe violations in %s, %s', async (colorScheme, how) => {
    const { page, context } = await (how === 'changing' ? changing : firstVisit)({ colorScheme });
    await page.keyboard.press('Tab');
    expect(await accessibilityViolations(page)).toEqual([]);
    await context.close();
  });
});

describe('the gardener figure', () => {
  const openFigure = async (reducedMotion: 'reduce' | 'no-preference') => {
    const opened = await openPage(browser(), pageUrl('figure'), { reducedMotion });
    await opened.page.locator('.gardener').waitFor();
    return opened;
  };

  const setFigure = (page: Page, props: { pose?: string; tilt?: number }) =>
    page.evaluate((props) => (window as unknown as FigureWindow).figureHarness.set(props), props);

  /** The far arm's turn, in whole degrees, sampled each frame for `ms` after a change of pose. */
  const armAfter = (page: Page, pose: string, ms: number) =>
    page.evaluate(
      ({ pose, ms }) =>
        new Promise<number[]>((resolve) => {
          const arm = document.querySelector('.gardener__arm')!;
          const turn = () => {
            const m = new DOMMatrix(getComputedStyle(arm).transform);
            return Math.round((Math.atan2(m.b, m.a) * 180) / Math.PI);
          };
          (window as unknown as FigureWindow).figureHarness.set({ pose });
          const samples: number[] = [];
          const start = performance.now();
          const frame = () => {
            samples.push(turn());
            if (performance.now() - start < ms) requestAnimationFrame(frame);
            else resolve(samples);
          };
          requestAnimationFrame(frame);
        }),
      { pose, ms },
    );

  test('is one group, hidden from assistive technology, classed by its pose', async () => {
    const { page, context, violations } = await openFigure('no-preference');
    expect(await page.locator('svg > g.gardener').count()).toBe(1);
    expect(await page.locator('.gardener').getAttribute('aria-hidden')).toBe('true');
    expect(await page.locator('.gardener').getAttribute('class')).toBe('gardener stand');
    await setFigure(page, { pose: 'sweep' });
    await expect.poll(() => page.locator('.gardener').getAttribute('class')).toBe('gardener sweep');
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('eases a change of pose over about 0.35 s', async () => {
    const { page, context } = await openFigure('no-preference');
    const samples = await armAfter(page, 'reach', 600);
    expect(samples[0]).toBe(8);
    expect(samples.at(-1)).toBe(-95);
    expect(samples.some((turn) => turn < 0 && turn > -90)).toBe(true);
    await context.close();
  });

  test('with reduced motion, changes at once and does not bob', async () => {
    const { page, context } = await openFigure('reduce');
    const samples = await armAfter(page, 'reach', 100);
    expect(samples.every((turn) => turn === -95)).toBe(true);
    await setFigure(page, { pose: 'walk' });
    await page.waitForTimeout(300);
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.gardener__bob')!).transform)).toBe('none');
    await context.close();
  });

  test('bobs while walking: up to 2 units and back within a second', async () => {
    const { page, context } = await openFigure('no-preference');
    await setFigure(page, { pose: 'walk' });
    const rises = await page.evaluate(
      () =>
        new Promise<number[]>((resolve) => {
          const bob = document.querySelector('.gardener__bob')!;
          const seen: number[] = [];
          const start = performance.now();
          const frame = () => {
            seen.push(-new DOMMatrix(getComputedStyle(bob).transform).f);
            if (performance.now() - start < 1100) requestAnimationFrame(frame);
            else resolve(seen);
          };
          requestAnimationFrame(frame);
        }),
    );
    expect(Math.max(...rises)).toBeGreaterThan(1.8);
    expect(Math.max(...rises)).toBeLessThanOrEqual(2);
    expect(Math.min(...rises)).toBeLessThan(0.3);
    await context.close();
  });

  test('in the pour pose the tilt turns the arm and the can', async () => {
    const { page, context } = await openFigure('reduce');
    const turns = (tilt: number) =>
      page.evaluate((tilt) => {
        (window as unknown as FigureWindow).figureHarness.set({ pose: 'pour', tilt });
        return new Promise<number[]>((resolve) =>
          requestAnimationFrame(() =>
            resolve(
              ['.gardener__arm', '.gardener__can'].map((selector) => {
                const m = new DOMMatrix(getComputedStyle(document.querySelector(selector)!).transform);
                return Math.round((Math.atan2(m.b, m.a) * 180) / Math.PI);
              }),
            ),
          ),
        );
      }, tilt);
    expect(await turns(0)).toEqual([-70, 20]);
    expect(await turns(1)).toEqual([-95, 60]);
    await context.close();
  });
});
