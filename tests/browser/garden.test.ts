import { describe, expect, test } from 'vitest';
import type { BrowserContextOptions, Page } from 'playwright-core';
import { accessibilityViolations, openPage, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();

type Settings = Record<string, unknown>;
type Point = readonly [number, number];

/**
 * Opens the garden harness with the given inputs, runs the check, and then
 * insists that the page broke no rule of its content policy and threw nothing.
 */
async function withGarden(
  settings: Settings,
  check: (page: Page, opened: Opened) => Promise<void>,
  options: BrowserContextOptions = {},
): Promise<void> {
  const opened = await openPage(browser(), pageUrl('garden'), { viewport: { width: 480, height: 640 }, ...options });
  try {
    await opened.page.locator('html[data-ready]').waitFor({ state: 'attached' });
    await set(opened.page, settings);
    await check(opened.page, opened);
    expect(await opened.violations()).toEqual([]);
    expect(opened.errors).toEqual([]);
    expect(opened.console).toEqual([]);
  } finally {
    await opened.context.close();
  }
}

type Harness = { events: string[]; set(s: Settings): void; act(kind: string, ms?: number): void; targetFocused(): boolean };
declare global {
  interface Window {
    garden: Harness;
  }
}

const set = (page: Page, settings: Settings) => page.evaluate((s) => window.garden.set(s), settings);
const events = (page: Page) => page.evaluate(() => [...window.garden.events]);
const narration = (page: Page) => page.locator('.planet p[aria-live="polite"]').textContent().then((t) => t?.trim());

/** A point of the picture's view box, in the page's pixels. */
function screen(page: Page, [x, y]: Point): Promise<Point> {
  return page.evaluate(
    ([vx, vy]) => {
      const svg = document.querySelector('.planet > svg') as SVGSVGElement;
      const p = new DOMPoint(vx, vy).matrixTransform(svg.getScreenCTM()!);
      return [p.x, p.y] as const;
    },
    [x, y] as const,
  );
}

/** A real mouse press at the first point, moves through the rest (each `stepMs` apart), and a release at the last. */
async function drag(page: Page, points: readonly Point[], stepMs = 0): Promise<void> {
  const [first, ...rest] = await Promise.all(points.map((p) => screen(page, p)));
  await page.mouse.move(...first);
  await page.mouse.down();
  for (const p of rest) {
    if (stepMs) await page.waitForTimeout(stepMs);
    await page.mouse.move(...p, { steps: 3 });
  }
  await page.mouse.up();
}

/**
 * A whole press dispatched at once from the page (pointer 9, which the browser
 * does not know, so the capture fails), for a gesture that must be quicker
 * than a busy machine moves a real mouse.
 */
async function flick(page: Page, points: readonly Point[]): Promise<void> {
  const onScreen = await Promise.all(points.map((p) => screen(page, p)));
  await page.evaluate((path) => {
    const svg = document.querySelector('.planet > svg')!;
    const at = ([x, y]: readonly [number, number]) => ({ clientX: x, clientY: y, pointerId: 9, bubbles: true, isPrimary: true });
    const [first, ...rest] = path;
    document.elementFromPoint(...first)!.dispatchEvent(new PointerEvent('pointerdown', at(first)));
    for (const p of rest) svg.dispatchEvent(new PointerEvent('pointermove', at(p)));
    svg.dispatchEvent(new PointerEvent('pointerup', at(path[path.length - 1])));
  }, onScreen);
}

/** The centre of a prop's hit area, in view-box units, from its transform on the rim. */
const RAD = Math.PI / 180;
function propCentre(angle: number, lift: number, up: number): Point {
  const reach = 105 + lift;
  const base = [180 + reach * Math.sin(angle * RAD), 285 - reach * Math.cos(angle * RAD)];
  return [base[0] + up * Math.sin(angle * RAD), base[1] - up * Math.cos(angle * RAD)];
}
const WEED0 = propCentre(9, 1, 9);
/** Where weed 0 meets the ground, below her target. */
const WEED0_ROOT = propCentre(9, 1, -2);
const WEED1 = propCentre(-9, 1, 9);
const CAN = propCentre(-42, 0, 10);
const WINDBREAK = propCentre(48, 0, 11);

const walkerAngle = (page: Page) =>
  page.locator('.walker').getAttribute('transform').then((t) => Number(/rotate\(([-\d.]+)/.exec(t ?? '')?.[1]));

describe('the garden scene', () => {
  test('draws her planet with named props, and the rose target reports the ring', async () => {
    await withGarden({ weeds: 3, petals: 4, wind: true }, async (page) => {
      const picture = page.getByRole('group', { name: 'Her planet' });
      await expect.poll(() => picture.count()).toBe(1);
      expect(await page.getByRole('img', { name: 'The rose, in full bloom.' }).count()).toBe(1);
      expect(await page.getByRole('img', { name: 'A weed. Swipe up from it to pull it out.' }).count()).toBe(3);
      expect(await page.getByRole('img', { name: 'Fallen petals. Sweep across them to gather them.' }).count()).toBe(4);
      expect(await page.getByRole('img', { name: 'The watering can. Press it and tilt sideways to pour.' }).count()).toBe(1);
      expect(await page.getByRole('img', { name: 'The windbreak. Drag it to her windward side.' }).count()).toBe(1);
      const target = page.getByRole('button', { name: 'Care for her' });
      expect(await target.getAttribute('aria-expanded')).toBe('false');
      await set(page, { ringOpen: true });
      expect(await target.getAttribute('aria-expanded')).toBe('true');
      expect(await page.locator('.gust').count()).toBe(3);
      expect(await page.locator('.gust').first().evaluate((p) => getComputedStyle(p).animationName)).not.toBe('none');
      await set(page, { wind: false, weeds: 0, petals: 0 });
      expect(await page.locator('.gust, .windbreak, .weed, .petal').count()).toBe(0);
    });
  });

  test('a swipe up pulls a weed; the last one pulled raises the weeding once', async () => {
    await withGarden({ weeds: 2 }, async (page) => {
      await drag(page, [WEED0, [WEED0[0] + 10, WEED0[1] - 40], [WEED0[0] + 15, WEED0[1] - 70]]);
      await expect.poll(() => page.locator('.weed').count()).toBe(1);
      expect(await narration(page)).toBe('Your gardener pulls a weed.');
      expect(await events(page)).toEqual([]);
      // A swipe where the pulled weed stood finds nothing to pull.
      await drag(page, [WEED0_ROOT, [WEED0_ROOT[0], WEED0_ROOT[1] - 70]]);
      expect(await page.locator('.weed').count()).toBe(1);
      expect(await events(page)).toEqual([]);
      // A rise that is too small leaves the weed standing.
      await drag(page, [WEED1, [WEED1[0], WEED1[1] - 30]]);
      expect(await page.locator('.weed').count()).toBe(1);
      await drag(page, [WEED1, [WEED1[0] - 5, WEED1[1] - 70]]);
      await expect.poll(() => events(page)).toEqual(['weed']);
      expect(await page.locator('.weed').count()).toBe(0);
      // A new count brings every weed back.
      await set(page, { weeds: 4 });
      expect(await page.locator('.weed').count()).toBe(4);
    });
  });

  test('a level sweep across the petals gathers them; a short one does not', async () => {
    await withGarden({ petals: 3 }, async (page) => {
      await drag(page, [[150, 200], [190, 202], [225, 200]]);
      expect(await events(page)).toEqual([]);
      await drag(page, [[150, 200], [210, 204], [270, 206]]);
      await expect.poll(() => events(page)).toEqual(['petals']);
      expect(await narration(page)).toBe('Your gardener gathers her petals.');
    });
  });

  test('the windbreak shades her when dropped in the zone, and goes back to rest outside it', async () => {
    await withGarden({ wind: true }, async (page) => {
      const windbreak = page.locator('.windbreak');
      const rest = await windbreak.getAttribute('transform');
      await drag(page, [WINDBREAK, [200, 170], [180, 150]]);
      expect(await events(page)).toEqual([]);
      expect(await windbreak.getAttribute('transform')).toBe(rest);
      expect(await narration(page)).toBe('');

      const [x, y] = await screen(page, WINDBREAK);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(...(await screen(page, [140, 150])), { steps: 4 });
      expect(await windbreak.getAttribute('transform')).toBe('translate(140.0 150.0)');
      expect(await page.locator('.zone.shown').count()).toBe(1);
      await page.mouse.up();
      await expect.poll(() => events(page)).toEqual(['shade']);
      expect(await windbreak.getAttribute('transform')).toBe(rest);
      expect(await narration(page)).toBe('Your gardener sets the windbreak against the wind.');
    });
  });

  test('pressing the can and tilting it pours; the gardener walks to pour and back', async () => {
    await withGarden({}, async (page) => {
      const [x, y] = await screen(page, CAN);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await expect.poll(() => page.locator('.drop').count()).toBe(3);
      expect(await page.locator('.can').count()).toBe(0);
      await page.mouse.move(...(await screen(page, [CAN[0] + 76, CAN[1] - 30])), { steps: 4 });
      await expect.poll(() => walkerAngle(page)).toBe(-15);
      await page.mouse.up();
      const seen = await events(page);
      expect(seen[0]).toBe('pourstart');
      expect(seen.at(-2)).toBe('pourtilt 0.5');
      expect(seen.at(-1)).toBe('pourend');
      expect(await narration(page)).toBe('Your gardener waters her.');
      expect(await page.locator('.can').count()).toBe(1);
      await expect.poll(() => walkerAngle(page)).toBe(-28);
    });
  });

  test('on the rose a tap asks for the ring, a slow stroke touches her, a flick does nothing', async () => {
    await withGarden({}, async (page) => {
      await drag(page, [[180, 110], [182, 112]]);
      expect(await events(page)).toEqual(['rose']);
      await drag(page, [[162, 100], [175, 102], [188, 104], [200, 106], [212, 108]], 80);
      expect(await events(page)).toEqual(['rose', 'stroke']);
      expect(await narration(page)).toBe('Your gardener touches her petals.');
      await flick(page, [[160, 120], [185, 120], [210, 120]]);
      expect(await events(page)).toEqual(['rose', 'stroke']);
      // The same quick way, a press that stays put is a tap: the flick did reach her.
      await flick(page, [[180, 120], [181, 121]]);
      expect(await events(page)).toEqual(['rose', 'stroke', 'rose']);
    });
  });

  test('Enter held on the rose target raises onrose once; the scene hands back its target', async () => {
    await withGarden({}, async (page) => {
      await page.keyboard.press('Tab');
      expect(await page.evaluate(() => window.garden.targetFocused())).toBe(true);
      await page.keyboard.down('Enter');
      await page.keyboard.down('Enter');
      await page.keyboard.down('Enter');
      await page.keyboard.up('Enter');
      await page.keyboard.press(' ');
      expect(await events(page)).toEqual(['rose', 'rose']);
    });
  });
});

describe('pointer input that fits no gesture', () => {
  test('a cancelled press on the can ends the pour without a line', async () => {
    await withGarden({}, async (page) => {
      const [x, y] = await screen(page, CAN);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.evaluate(() =>
        document.querySelector('.planet > svg')!.dispatchEvent(new PointerEvent('pointercancel', { pointerId: 1, bubbles: true })),
      );
      await page.mouse.up();
      expect(await events(page)).toEqual(['pourstart', 'pourend']);
      expect(await narration(page)).toBe('');
    });
  });

  test('a release outside the picture still ends the held can, and drops the windbreak back', async () => {
    await withGarden({ wind: true }, async (page) => {
      const box = (await page.locator('.planet > svg').boundingBox())!;
      const [x, y] = await screen(page, CAN);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width + 20, box.y + box.height + 100, { steps: 4 });
      await page.mouse.up();
      expect((await events(page)).slice(-1)).toEqual(['pourend']);

      const rest = await page.locator('.windbreak').getAttribute('transform');
      const [wx, wy] = await screen(page, WINDBREAK);
      await page.mouse.move(wx, wy);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width + 20, wy, { steps: 4 });
      await page.mouse.up();
      expect(await page.locator('.windbreak').getAttribute('transform')).toBe(rest);
      expect(await events(page)).not.toContain('shade');
    });
  });

  test('a second finger during a gesture does nothing', async () => {
    await withGarden(
      { weeds: 1, petals: 3 },
      async (page) => {
        const cdp = await page.context().newCDPSession(page);
        const touch = async (type: 'touchStart' | 'touchMove' | 'touchEnd', points: Point[]) =>
          cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y })) });
        const [x, y] = await screen(page, CAN);
        await page.mouse.move(x, y);
        await page.mouse.down();
        // A finger swipes up from the weed while the can is held.
        await touch('touchStart', [await screen(page, WEED0)]);
        await touch('touchMove', [await screen(page, [WEED0[0], WEED0[1] - 40])]);
        await touch('touchMove', [await screen(page, [WEED0[0], WEED0[1] - 80])]);
        await touch('touchEnd', []);
        // And another sweeps across the petals.
        await touch('touchStart', [await screen(page, [150, 200])]);
        await touch('touchMove', [await screen(page, [270, 200])]);
        await touch('touchEnd', []);
        await page.mouse.up();
        expect(await events(page)).toEqual(['pourstart', 'pourend']);
        expect(await page.locator('.weed').count()).toBe(1);
        // The same finger on its own pulls the weed: the touches did reach the picture.
        await touch('touchStart', [await screen(page, WEED0)]);
        await touch('touchMove', [await screen(page, [WEED0[0], WEED0[1] - 80])]);
        await touch('touchEnd', []);
        await expect.poll(() => events(page)).toEqual(['pourstart', 'pourend', 'weed']);
      },
      { hasTouch: true },
    );
  });
});

describe('motion', () => {
  test('the gardener walks to each act over 900 ms, eased', async () => {
    await withGarden({}, async (page) => {
      // The angle at every frame until the gardener arrives.
      const angles = await page.evaluate(async () => {
        const walker = document.querySelector('.walker')!;
        const angle = () => Number(/rotate\(([-\d.]+)/.exec(walker.getAttribute('transform') ?? '')?.[1]);
        const seen = [angle()];
        window.garden.act('petals');
        const started = performance.now();
        while (seen.at(-1) !== 20 && performance.now() - started < 5000) {
          await new Promise(requestAnimationFrame);
          seen.push(angle());
        }
        return { seen, ms: performance.now() - started };
      });
      expect(angles.seen[0]).toBe(-28);
      expect(angles.seen.at(-1)).toBe(20);
      expect(angles.seen.filter((a) => a > -28 && a < 20).length).toBeGreaterThan(2);
      expect(angles.seen.every((a, i) => i === 0 || a >= angles.seen[i - 1])).toBe(true);
      expect(angles.ms).toBeGreaterThanOrEqual(880);
      expect(await page.locator('.walker .gardener').getAttribute('class')).toContain('sweep');
    });
  });

  test('under reduced motion the gardener jumps and the gust lines stand still', async () => {
    await withGarden(
      { wind: true },
      async (page) => {
        expect(await page.locator('.planet.reduced').count()).toBe(1);
        await page.evaluate(() => window.garden.act('weed', 900));
        expect(await walkerAngle(page)).toBe(4);
        const gusts = await page
          .locator('.gust')
          .evaluateAll((paths) => paths.map((p) => [getComputedStyle(p).animationName, getComputedStyle(p).opacity]));
        expect(gusts).toEqual([
          ['none', '0.7'],
          ['none', '0.7'],
          ['none', '0.7'],
        ]);
      },
      { reducedMotion: 'reduce' },
    );
  });
});

describe('accessibility', () => {
  test.each(['light', 'dark'] as const)('has no violations in %s, with every prop out', async (colorScheme) => {
    await withGarden(
      { weeds: 4, petals: 5, wind: true, ringOpen: true, light: 'night' },
      async (page) => {
        expect(await accessibilityViolations(page)).toEqual([]);
        await set(page, { pouring: true, tilt: 0.5, light: 'golden', ringOpen: false });
        expect(await accessibilityViolations(page)).toEqual([]);
      },
      { colorScheme },
    );
  });
});
