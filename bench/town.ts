// The town choice while the player types, in Chromium: the time from each
// input event to the list updated (after the catalogue has loaded), the first
// search (which loads the catalogue), a few bad inputs, and the page's size.
//
//   make build build/test-pages/.built && npx tsx bench/town.ts
//
// Each keystroke is an input event on the field; the list counts as updated
// once the page has run every task the event started (the search answers in
// microtasks, the view updates in microtasks) and laid itself out.

import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import type { Page } from 'playwright-core';
import { launchChromium, quantile, root, serveTestPages } from './support/browser';


/** Real town names, typed key by key: 200 characters in all. */
const names = [
  'London', 'Prague', 'Tromsø', 'São Paulo', 'Kyoto', 'Reykjavík', 'Buenos Aires', 'Marseille', 'Nairobi',
  'Wellington', 'Zürich', 'Montréal', 'Kraków', 'Cape Town', 'Ulaanbaatar', 'Valparaíso', 'Edinburgh',
  'Hobart', 'Quito', 'Lagos', 'Tbilisi', 'Seville', 'Vancouver', 'Dakar', 'Porto', 'Tromso', 'Guadalajara',
  'Hamburg', 'Kolkata',
];
const keystrokes = names.flatMap((name) => [...name].map((_, i) => [...name].slice(0, i + 1).join(''))).slice(0, 200);

const badInputs: [string, string][] = [
  ['10,000 characters', 'Lon'.repeat(3334).slice(0, 10_000)],
  ['only spaces and punctuation', ' ,.;:!?-()"\' '.repeat(20)],
  ['emoji', '🌹🌇🏙️🌍'],
  ['mixed scripts', 'Москва東京Londonالقاهرة'],
  ['line breaks', 'Lon\ndon\r\nPrague'],
];

/** Types one text as a single input event; gives milliseconds until the page has settled and laid out. */
function typeTimed(page: Page, text: string): Promise<number> {
  return page.evaluate(async (value) => {
    const field = document.querySelector<HTMLInputElement>('.ask input[type="search"]')!;
    const channel = new MessageChannel();
    const t0 = performance.now();
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    // A task after the event: every microtask it started has run by then.
    await new Promise<void>((done) => {
      channel.port1.onmessage = () => done();
      channel.port2.postMessage(null);
    });
    void document.body.offsetHeight;
    return performance.now() - t0;
  }, text);
}

/** The first keystroke of a fresh page: until its towns are on the page (the catalogue loads meanwhile). */
function firstSearch(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((done) => {
        const field = document.querySelector<HTMLInputElement>('.ask input[type="search"]')!;
        const section = document.querySelector('.ask')!;
        let t0 = 0;
        new MutationObserver((_, observer) => {
          if (!section.querySelector('.towns li')) return;
          observer.disconnect();
          void document.body.offsetHeight;
          done(performance.now() - t0);
        }).observe(section, { childList: true, subtree: true });
        t0 = performance.now();
        field.value = 'L';
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }),
  );
}

function pageSize(page: string): { files: string[]; bytes: number } {
  const dir = `${page}/assets`;
  const files = readdirSync(dir).filter((name) => /^index-.*\.(js|css)$/.test(name));
  const body = Buffer.concat(files.map((name) => readFileSync(`${dir}/${name}`)));
  const bytes = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  return { files, bytes };
}

async function main(): Promise<void> {
  const { url, stop } = await serveTestPages('place.html');
  const browser = await launchChromium();
  try {
    const firsts: number[] = [];
    for (let run = 0; run < 5; run++) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(new URL('place.html?guess=none', url).href);
      await page.locator('.ask input[type="search"]').waitFor();
      firsts.push(await firstSearch(page));
      await context.close();
    }

    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(new URL('place.html?guess=none', url).href);
    await page.locator('.ask input[type="search"]').waitFor();
    await firstSearch(page);
    // Each keystroke is taken three times (from the text before it); the
    // fastest of the three shows the page's own cost on a busy machine.
    const samples: number[] = [];
    const fastest: number[] = [];
    let previous = 'L';
    for (const text of keystrokes) {
      const times: number[] = [];
      for (let round = 0; round < 3; round++) {
        await typeTimed(page, previous === text ? '' : previous);
        times.push(await typeTimed(page, text));
      }
      samples.push(times[0]);
      fastest.push(Math.min(...times));
      previous = text;
    }
    const bad: [string, number, string][] = [];
    for (const [name, text] of badInputs) {
      const ms = await typeTimed(page, text);
      bad.push([name, ms, (await page.locator('.ask .found').textContent()) ?? '']);
    }
    await context.close();

    const fmt = (ms: number) => `${ms.toFixed(2)} ms`;
    console.log(`town search, Chromium ${browser.version()}`);
    console.log(`  first search (loads the catalogue): median ${fmt(quantile(firsts, 0.5))}, worst ${fmt(Math.max(...firsts))} over ${firsts.length} fresh pages (target ≤ 300 ms)`);
    console.log(`  input → list updated over ${samples.length} typed characters: median ${fmt(quantile(samples, 0.5))}, p95 ${fmt(quantile(samples, 0.95))}, worst ${fmt(Math.max(...samples))} (targets ≤ 8 ms, ≤ 16 ms)`);
    console.log(`  the fastest of three per character: median ${fmt(quantile(fastest, 0.5))}, p95 ${fmt(quantile(fastest, 0.95))}`);
    for (const [name, ms, line] of bad) console.log(`  bad input, ${name}: ${fmt(ms)} → "${line}" (target ≤ 50 ms)`);
  } finally {
    await browser.close();
    stop();
  }

  const size = pageSize(`${root}build/page`);
  console.log(`page without the catalogue (${size.files.join(' + ')}), Brotli q11: ${size.bytes} bytes`);
  // BEFORE_PAGE=/path/to/an/older/build/page prints the same of an older build beside it.
  const before = process.env.BEFORE_PAGE;
  if (before) console.log(`  the same of ${before}: ${pageSize(before).bytes} bytes`);
}

await main();
