// The gardener choice: how soon a pick redraws the preview. Keys are sent to
// Chromium as real input (arrow keys inside each group of options); the page
// notes each keydown's time stamp, when the preview's figure was changed
// (a mutation observer) and when the next frame's callbacks ran. Beside it,
// the choice's own work: from the change event to the preview changed.
//
//   make build/test-pages/.built && npx tsx bench/gardener.ts
//
// A pick is drawn within one frame when the preview changed before the next
// frame's callbacks, which run before that frame's style, layout and paint.

import { launchChromium, quantile, serveTestPages } from './support/browser';


const picksPerGroup = 60;
const warmUp = 12;

type Sample = { key: number; change?: number; preview?: number; frame?: number };

async function main(): Promise<void> {
  const { url, stop } = await serveTestPages('gardener.html');
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(new URL('gardener.html', url).href);
    await page.locator('.choice .preview .gardener').waitFor();
    await page.evaluate(() => {
      const picks: Sample[] = [];
      const figure = document.querySelector('.choice .preview')!;
      new MutationObserver(() => {
        const last = picks.at(-1);
        if (last && last.preview === undefined) last.preview = performance.now();
      }).observe(figure, { subtree: true, childList: true, attributes: true, characterData: true });
      document.addEventListener(
        'keydown',
        (event) => {
          const pick: Sample = { key: event.timeStamp };
          picks.push(pick);
          requestAnimationFrame(() => (pick.frame = performance.now()));
        },
        true,
      );
      document.addEventListener('change', (event) => (picks.at(-1)!.change = event.timeStamp), true);
      Object.assign(window, { picks });
    });

    const groups = await page.locator('.choice fieldset').count();
    for (let g = 0; g < groups; g++) {
      await page.locator('.choice fieldset').nth(g).locator('input:checked').focus();
      for (let i = 0; i < picksPerGroup; i++) await page.keyboard.press('ArrowRight');
    }
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));

    const samples = await page.evaluate(() => (window as unknown as { picks: Sample[] }).picks);
    const counted = samples.slice(warmUp);
    if (counted.some((p) => p.preview === undefined || p.change === undefined || p.frame === undefined)) {
      throw new Error('bench: a pick did not change the preview');
    }
    const since = (from: (p: Sample) => number | undefined, to: (p: Sample) => number | undefined) =>
      counted.map((p) => to(p)! - from(p)!);
    const figures = (label: string, xs: number[]) =>
      console.log(
        `  ${label}: median ${quantile(xs, 0.5).toFixed(2)} ms, p95 ${quantile(xs, 0.95).toFixed(2)} ms, max ${Math.max(...xs).toFixed(2)} ms`,
      );
    console.log(`gardener: ${counted.length} picks by arrow key across ${groups} groups (after ${warmUp} to warm up)`);
    figures('keydown → preview changed', since((p) => p.key, (p) => p.preview));
    figures('change event → preview changed', since((p) => p.change, (p) => p.preview));
    figures('keydown → next frame callbacks', since((p) => p.key, (p) => p.frame));
    const late = counted.filter((p) => p.preview! > p.frame!).length;
    console.log(`  picks whose preview missed the next frame: ${late} of ${counted.length}`);
  } finally {
    await browser.close();
    stop();
  }
}

await main();
