// The gardener's walk in Chromium: the intervals between display frames while
// the walker crosses the planet, over a series of walks between acts.
//
//   npx tsx bench/walk.ts        (after `make build/test-pages/.built`)
//
// The harness page of the garden scene is served by the program's own loopback
// server under the game's content policy. A walk should hold the display's
// frame rate: no interval above 20 ms on an idle machine.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { launchChromium, serveTestPages } from './support/browser';

const acts = ['petals', 'shade', 'weed', 'touch', 'idle', 'petals', 'water', 'idle'] as const;
const rounds = 3;

const { url: base, stop } = await serveTestPages('garden.html');
const browser = await launchChromium();

try {
  const page = await browser.newPage({ viewport: { width: 480, height: 640 } });
  await page.goto(`${base}garden.html`);
  await page.locator('html[data-ready]').waitFor({ state: 'attached' });
  await page.evaluate(() => (window as unknown as { garden: { set(s: object): void } }).garden.set({ wind: true, weeds: 3, petals: 4 }));

  type Garden = { act(kind: string, ms?: number): void };
  /** Frame intervals over 950 ms, from a frame just after `kind` is acted (none: the scene stands still). */
  const frames = (kind: string | null) =>
    page.evaluate(async (act) => {
      const garden = (window as unknown as { garden: Garden }).garden;
      const stamps: number[] = [];
      await new Promise(requestAnimationFrame);
      if (act) garden.act(act, 60_000);
      const until = performance.now() + 950;
      while (performance.now() < until) stamps.push(await new Promise<number>(requestAnimationFrame));
      return stamps.slice(1).map((t, i) => t - stamps[i]);
    }, kind);

  // The same scene standing still shows how steady this machine's frames are without a walk.
  const still: number[] = [];
  const walking: number[] = [];
  for (let round = 0; round < rounds; round++) {
    for (const act of acts) {
      still.push(...(await frames(null)));
      walking.push(...(await frames(act)));
    }
  }

  const report = (label: string, intervals: readonly number[]) => {
    const sorted = [...intervals].sort((a, b) => a - b);
    const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
    const over = intervals.filter((ms) => ms > 20).length;
    console.log(
      `walk: ${label}: ${intervals.length} frames, interval median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${at(1)} ms; over 20 ms: ${over}`,
    );
  };
  console.log(`walk: ${rounds * acts.length} walks of 900 ms between acts, the wind blowing`);
  report('walking', walking);
  report('standing still', still);

  // What a frame of the walk costs the page, from a trace of one walk: on a
  // busy machine the intervals above stretch with the load, these hardly do.
  const dir = mkdtempSync(`${tmpdir()}/walk-trace-`);
  try {
    await browser.startTracing(page, { path: `${dir}/trace.json`, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    await frames('petals');
    await browser.stopTracing();
    const trace = JSON.parse(readFileSync(`${dir}/trace.json`, 'utf8')) as {
      traceEvents: { name: string; ph: string; dur?: number }[];
    };
    const stages = ['FunctionCall', 'UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'RasterTask'];
    const spent = new Map(stages.map((name) => [name, 0]));
    let count = 0;
    for (const event of trace.traceEvents) {
      if (event.ph !== 'X' || !spent.has(event.name)) continue;
      spent.set(event.name, spent.get(event.name)! + (event.dur ?? 0) / 1000);
      if (event.name === 'PrePaint') count++;
    }
    const perFrame = [...spent].map(([name, ms]) => `${name} ${(ms / Math.max(1, count)).toFixed(2)}`).join(', ');
    console.log(`walk: work per frame over ${count} frames of one walk (ms): ${perFrame}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
} finally {
  await browser.close();
  stop();
}
