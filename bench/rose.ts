// The rose screen with a care log of 10,000 events (years of play), in
// Chromium: opening the screen (reads done to the rose on the page) and one
// act of care (the water button let go to her words and numbers updated).
//
//   make build build/test-pages/.built && npx tsx bench/rose.ts [--compare TREE]
//
// With --compare, TREE is another checkout whose page and harness pages are
// built (TREE/build/page, TREE/build/test-pages): the two take turns, page
// by page, and are reported side by side.
//
// The screen is opened twice over: alone on its harness page
// (tests/pages/rose.html, the log handed over at once), and on the game's own
// page over a store seeded with the log, where the reads are the store's (a
// later start: the summary of the log an earlier visit kept, and the rows
// after it).
// Both are served by the program's own loopback server, under the game's
// content policy.

import { readFileSync } from 'node:fs';
import type { Browser, BrowserContext } from 'playwright-core';
import { READS_DONE } from '../views/rose/rose.svelte';
import { launchChromium, median, root, serveGame, serveTestPages } from './support/browser';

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

const seedScript = `${root}shell/tests/window/seed.js`;
// The seed runs after the window tests' kit, as the probe runs it (`make build` makes the kit).
const windowKit = `${root}build/window-kit/kit.js`;
const loggedEvents = 10_000;

// On the game's page the screen marks when its reads have answered; the
// rose counts as shown once she stands on the page, laid out.
const watchOpening = readFileSync(`${root}bench/support/rose-opening.js`, 'utf8');
const summaryKept = readFileSync(`${root}bench/support/summary-kept.js`, 'utf8');

/** A context whose store holds a gardener, a town and the care log, as a player's device would. */
async function seededGame(browser: Browser, url: string): Promise<BrowserContext> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  const seed = `${readFileSync(windowKit, 'utf8')}\n${readFileSync(seedScript, 'utf8').replaceAll('CARE_EVENTS', String(loggedEvents))}`;
  const seeded = (await page.evaluate(`(async () => {\n${seed}\n})()`)) as { events: number };
  if (seeded.events !== loggedEvents) throw new Error('bench: the store was not seeded');
  await page.close();
  await context.addInitScript(watchOpening);
  await keptSummary(context, url);
  return context;
}

/**
 * A player's later starts find the summary of the log that an earlier visit
 * kept once the rose was drawn: the first start over the seeded store keeps
 * it (waited for here, up to 10 s; a tree that keeps none goes on without).
 */
async function keptSummary(context: BrowserContext, url: string): Promise<void> {
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(`(async () => {\n${summaryKept}\n})()`);
  await page.close();
}

type GameOpening = { fromReads: number; fromStart: number; painted: number };

/** Opens the game's page afresh over the seeded store: from its reads answered, and from the page's start, to the rose on the page. */
async function openGameOnce(context: BrowserContext, url: string): Promise<GameOpening> {
  const page = await context.newPage();
  await page.goto(url);
  // The page's policy refuses a function given as text; this one is sent as code.
  await page.waitForFunction(() => (window as unknown as { roseOpening: { painted: number } }).roseOpening.painted > 0);
  const [read, shown, painted] = (await page.evaluate(
    `[performance.getEntriesByName(${JSON.stringify(READS_DONE)})[0]?.startTime ?? NaN, window.roseOpening.shown, window.roseOpening.painted]`,
  )) as [number, number, number];
  await page.close();
  if (!(read > 0)) throw new Error('bench: the rose screen made no mark of its reads');
  return { fromReads: shown - read, fromStart: shown, painted };
}

/** One tree's page and harness pages, as served for the benchmark. */
type Tree = { readonly label: string; readonly testPages?: string; readonly page?: string };

type Figures = { opened: number[]; openedEmpty: number[]; cared: number[]; openedGame: GameOpening[] };

function trees(): Tree[] {
  const at = process.argv.indexOf('--compare');
  const own: Tree = { label: 'this tree' };
  if (at < 0) return [own];
  const other = process.argv[at + 1];
  if (!other) throw new Error('bench: --compare needs a tree');
  return [own, { label: other, testPages: `${other}/build/test-pages`, page: `${other}/build/page` }];
}

async function main(): Promise<void> {
  const compared = trees();
  const browser = await launchChromium();
  const servers: { stop: () => void }[] = [];
  try {
    const serving = [];
    for (const tree of compared) {
      const harness = await serveTestPages('rose.html', tree.testPages);
      const game = await serveGame(tree.page);
      servers.push(harness, game);
      serving.push({ tree, harness, game, context: await seededGame(browser, game.url) });
    }
    const figures: Figures[] = compared.map(() => ({ opened: [], openedEmpty: [], cared: [], openedGame: [] }));
    // The trees take turns, so a busy moment of the machine falls on both.
    for (let i = 0; i < openings; i++) {
      for (const [t, { harness, game, context }] of serving.entries()) {
        figures[t].opened.push(await openOnce(browser, harness.url, 'bench'));
        figures[t].openedEmpty.push(await openOnce(browser, harness.url, 'first'));
        figures[t].openedGame.push(await openGameOnce(context, game.url));
      }
    }
    for (const [t, { harness }] of serving.entries()) figures[t].cared = await careTimes(browser, harness.url);
    for (const { context } of serving) await context.close();
    const side = (pick: (f: Figures) => readonly number[], show: (xs: readonly number[]) => string) =>
      figures.map((f) => show(pick(f))).join(' | ');
    const ms = (xs: readonly number[]) => `median ${median(xs).toFixed(1)} ms, worst ${worst(xs).toFixed(1)} ms`;
    console.log(`rose: a care log of 10,000 events, in Chromium${compared.length > 1 ? ` (${compared.map((tree) => tree.label).join(' | ')})` : ''}`);
    console.log(`  opening (reads done to the rose on the page), ${openings} fresh pages each (target 100 ms): ${side((f) => f.opened, ms)}`);
    console.log(`    the same with an empty log (the page's own cost): ${side((f) => f.openedEmpty, (xs) => `median ${median(xs).toFixed(1)} ms`)}`);
    console.log(`  on the game's page over a store of ${loggedEvents.toLocaleString('en')} events (the store's reads, their checks and the whole page):`);
    console.log(`    reads done to the rose on the page (target 100 ms): ${side((f) => f.openedGame.map((o) => o.fromReads), ms)}`);
    console.log(`    the page's start to the rose on the page: ${side((f) => f.openedGame.map((o) => o.fromStart), (xs) => `median ${median(xs).toFixed(1)} ms`)}`);
    console.log(`    the page's start to the rose painted: ${side((f) => f.openedGame.map((o) => o.painted), (xs) => `median ${median(xs).toFixed(1)} ms`)}`);
    console.log(`  one act of care (release to words and numbers updated), ${acts} pours each (target 16 ms): ${side((f) => f.cared, (xs) => `median ${median(xs).toFixed(2)} ms, worst ${worst(xs).toFixed(2)} ms`)}`);
  } finally {
    await browser.close();
    for (const server of servers) server.stop();
  }
}

await main();
