// The rose screen with a care log of 10,000 events (three years of play), in
// Chromium: opening the screen (reads done to the rose on the page) and one
// act of care (the water button let go to her words and numbers updated).
//
//   make build/test-pages/.built && npx tsx bench/rose.ts
//
// The harness page (tests/pages/rose.html) is served by the program's own
// loopback server, under the game's content policy.

import type { Browser } from 'playwright-core';
import { launchChromium, median, serveTestPages } from './support';

const openings = 9;
const acts = 31;

const worst = (xs: readonly number[]) => Math.max(...xs);

type Harness = { marks(): { read: number; shown: number }; flush(): void };

/** Opens the screen in a fresh page and gives the time from the reads being done to the rose on the page. */
async function openOnce(browser: Browser, url: string, log: 'bench' | 'first'): Promise<number> {
  const page = await browser.newPage();
  await page.goto(`${url}rose.html?log=${log}`);
  await page.locator('section.rose').waitFor();
  const marks = await page.evaluate(() => (window as unknown as { roseHarness: Harness }).roseHarness.marks());
  await page.close();
  return marks.shown - marks.read;
}

/** Pours a little, then times the release: the care logged, judged and shown. */
async function careTimes(browser: Browser, url: string): Promise<number[]> {
  const page = await browser.newPage();
  await page.goto(`${url}rose.html?log=bench`);
  await page.getByRole('button', { name: 'Care for her' }).click();
  await page.getByRole('button', { name: 'Her numbers' }).click();
  const times = await page.evaluate(async (count) => {
    const harness = (window as unknown as { roseHarness: Harness }).roseHarness;
    const button = document.querySelector<HTMLButtonElement>('.rose .water')!;
    // No named helpers in here: the bundler would wrap them in code the page lacks.
    const result: number[] = [];
    for (let i = 0; i < count; i++) {
      button.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, pointerId: 1, button: 0, isPrimary: true }));
      await new Promise((resolve) => setTimeout(resolve, 160));
      const t0 = performance.now();
      button.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerId: 1, button: 0, isPrimary: true }));
      harness.flush();
      // Reading the words and numbers and the layout makes the update whole.
      void document.querySelector('.rose .bubble')?.textContent;
      void document.getElementById('rose-numbers')?.textContent;
      void document.body.offsetHeight;
      result.push(performance.now() - t0);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return result;
  }, acts);
  const logged = await page.locator('#rose-numbers').textContent();
  await page.close();
  if (!logged?.includes('Days of care')) throw new Error('bench: the numbers did not show');
  return times;
}

async function main(): Promise<void> {
  const server = await serveTestPages('rose.html');
  const browser = await launchChromium();
  try {
    const opened: number[] = [];
    const openedEmpty: number[] = [];
    for (let i = 0; i < openings; i++) {
      opened.push(await openOnce(browser, server.url, 'bench'));
      openedEmpty.push(await openOnce(browser, server.url, 'first'));
    }
    const cared = await careTimes(browser, server.url);
    console.log('rose: a care log of 10,000 events, in Chromium');
    console.log(`  opening (reads done to the rose on the page): median ${median(opened).toFixed(1)} ms, worst ${worst(opened).toFixed(1)} ms over ${openings} fresh pages (target 100 ms)`);
    console.log(`    the same with an empty log (the page's own cost): median ${median(openedEmpty).toFixed(1)} ms`);
    console.log(`  one act of care (release to words and numbers updated): median ${median(cared).toFixed(2)} ms, worst ${worst(cared).toFixed(2)} ms over ${acts} pours (target 16 ms)`);
  } finally {
    await browser.close();
    server.stop();
  }
}

await main();
