// Bringing back a rose file into a store that already holds a long care log,
// and reading the whole log, in Chromium's own IndexedDB.
//
//   npx tsx bench/keeping.ts
//
// The store module is bundled in memory and served to the page at a loopback
// origin through request interception, so nothing is written to disk and no
// server runs. Each size runs in a fresh browser context (empty database).

import { fileURLToPath } from 'node:url';
import { build, type Rolldown } from 'vite';
import { chromium, type Browser } from 'playwright-core';
import type { CareEvent } from '../model/records';
import type { Store } from '../keeping/store';

const root = fileURLToPath(new URL('../', import.meta.url));
const origin = 'http://127.0.0.1:9/';
const runs = 3;

async function bundleStore(): Promise<string> {
  const result = await build({
    root,
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      target: 'es2022',
      minify: false,
      lib: { entry: `${root}keeping/store.ts`, formats: ['es'], fileName: 'store' },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
  const chunk = outputs.flatMap((o) => o.output).find((o) => o.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('bench: the store did not bundle');
  return chunk.code;
}

const key = (c: string) => c.repeat(87);

function careAt(ts: number, from: string): CareEvent {
  return { kind: 'care', ts, localDay: '2025-03-30', from, to: from, act: 'water', trace: 'petal:rose', messageId: null, clientVersion: '0.1.3', amount: 0.5 };
}

/**
 * `held` events already in the store; a file of `held` events of which half
 * are among them; then a top-up of `held / 2` more, so the log ends at twice
 * `held` rows for the read.
 */
function scenario(held: number): { seed: unknown; text: string; topUp: unknown } {
  const series = (n: number, start: number, from: string) =>
    Array.from({ length: n }, (_, i) => careAt(start + i * 60_000, from));
  const heldEvents = series(held, 1_700_000_000_000, key('B'));
  const duplicates = heldEvents.slice(held / 2);
  const fresh = series(held / 2, 1_800_000_000_000, key('C'));
  const rose = (events: CareEvent[]) => ({ format: 'ambrin-rose', version: 2, keys: [key('C'), key('B')], events, opened: [] });
  return {
    seed: rose(heldEvents),
    text: JSON.stringify(rose([...fresh, ...duplicates]), null, 1),
    topUp: rose(series(held / 2, 1_900_000_000_000, key('D'))),
  };
}

type Timing = { parse: number; importMs: number; added: number; loadMs: number; rows: number; bareAddPerRow: number; bareGetAll: number };

async function once(browser: Browser, code: string, held: number): Promise<Timing> {
  const context = await browser.newContext();
  await context.route(`${origin}**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/store.js') return route.fulfill({ contentType: 'text/javascript', body: code });
    return route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>bench</title>' });
  });
  const page = await context.newPage();
  await page.goto(origin);
  const { seed, text, topUp } = scenario(held);
  const timing = await page.evaluate(
    async ({ seed, text, topUp, current }) => {
      const { openStore } = (await import('/store.js' as string)) as { openStore: (o?: unknown, s?: unknown) => Store };
      const store = openStore(undefined, { channel: null });
      await store.importRose(seed, current);
      const t0 = performance.now();
      const parsed: unknown = JSON.parse(text);
      const t1 = performance.now();
      const counts = await store.importRose(parsed, current);
      const t2 = performance.now();
      await store.importRose(topUp, current);
      const t3 = performance.now();
      const care = await store.loadCare();
      const t4 = performance.now();
      store.close();

      // Baseline: the bare database doing the same bulk add and whole read,
      // in a database of its own, to tell the store's share from the engine's.
      const bare: IDBDatabase = await new Promise((resolve, reject) => {
        const request = indexedDB.open('bench-baseline', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('rows', { keyPath: 'id', autoIncrement: true });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      // (No named helpers in here: the page gets this function's source as it is.)
      const bareRows0 = [
        ...(seed as { events: unknown[] }).events,
        ...(parsed as { events: unknown[] }).events.slice(0, counts.added),
        ...(topUp as { events: unknown[] }).events,
      ].map((event) => ({ event }));
      const b0 = performance.now();
      await new Promise<void>((resolve, reject) => {
        const tx = bare.transaction('rows', 'readwrite');
        for (const row of bareRows0) tx.objectStore('rows').add(row);
        tx.oncomplete = () => resolve();
        tx.onabort = () => reject(tx.error);
      });
      const b1 = performance.now();
      const bareRows: unknown[] = await new Promise((resolve, reject) => {
        const request = bare.transaction('rows').objectStore('rows').getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const b2 = performance.now();
      bare.close();
      return {
        parse: t1 - t0,
        importMs: t2 - t1,
        added: counts.added,
        loadMs: t4 - t3,
        rows: care.length,
        bareAddPerRow: (b1 - b0) / bareRows.length,
        bareGetAll: b2 - b1,
      };
    },
    { seed, text, topUp, current: key('A') },
  );
  await context.close();
  return timing;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main(): Promise<void> {
  const code = await bundleStore();
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    console.log(`keeping: median of ${runs} runs, each in a fresh database`);
    for (const held of [2_500, 5_000, 10_000, 20_000]) {
      const timings: Timing[] = [];
      for (let r = 0; r < runs; r++) timings.push(await once(browser, code, held));
      const t = timings[0];
      if (t.added !== held / 2 || t.rows !== 2 * held) throw new Error(`bench: unexpected counts ${JSON.stringify(t)}`);
      console.log(
        `  held ${held}, file ${held} (half held): parse ${median(timings.map((x) => x.parse)).toFixed(0)} ms, ` +
          `importRose ${median(timings.map((x) => x.importMs)).toFixed(0)} ms (added ${t.added}); ` +
          `loadCare of ${t.rows} rows ${median(timings.map((x) => x.loadMs)).toFixed(0)} ms`,
      );
      console.log(
        `    bare IndexedDB beside it: add ${(median(timings.map((x) => x.bareAddPerRow)) * 1000).toFixed(0)} µs a row, ` +
          `getAll of ${t.rows} rows ${median(timings.map((x) => x.bareGetAll)).toFixed(0)} ms`,
      );
    }
  } finally {
    await browser.close();
  }
}

await main();
