// Bringing back a rose file into a store that already holds a long care log,
// and reading the whole log, in Chromium's own IndexedDB.
//
//   npx tsx bench/keeping.ts [--page DIR] [--page-only]
//
// The store module is bundled in memory and served to the page at a loopback
// origin through request interception, so nothing is written to disk and no
// server runs. Each size runs in a fresh browser context (empty database).
//
// Then the whole page as the program serves it (build/page, or DIR): a 5 MB
// rose file of 12,700 care events chosen in the keep-her-safe section of a
// garden holding 40, timed from the choice to the result line, with the
// page's longest stall over that time (the longest gap between animation
// frames, and the longest task the engine reports).

import { spawn } from 'node:child_process';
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

// ---------------------------------------------------------------------------
// The whole page

/** Starts the loopback server over a page folder and gives its address. */
function servePage(dir: string): Promise<{ url: string; stop: () => void }> {
  const child = spawn(`${root}build/ambrin-serve`, ['--port', '0', '--dir', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk: Buffer) => {
      const found = /serving (\S+)/.exec(String(chunk));
      if (found) resolve({ url: found[1].endsWith('/') ? found[1] : `${found[1]}/`, stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`bench: ambrin-serve exited with ${code}`)));
  });
}

const fileEvents = 12_700;

/** A rose file of `count` care events under another key, about 330 bytes each as the game writes them. */
function bigRoseText(count: number): string {
  const other = key('C');
  const events = Array.from({ length: count }, (_, i) => careAt(1_600_000_000_000 + i * 3_600_000, other));
  return JSON.stringify({ format: 'ambrin-rose', version: 2, keys: [other], events, opened: [] }, null, 1);
}

type PageTiming = { importMs: number; rafGap: number; longTask: number; said: string; rows: number };

/** Seeds a garden of `held` events at the page's origin, as a device would hold it. */
async function seedGarden(page: import('playwright-core').Page, held: number): Promise<void> {
  await page.evaluate(async (held) => {
    const curve = { name: 'ECDSA', namedCurve: 'P-256' };
    const pair = (await crypto.subtle.generateKey(curve, false, ['sign', 'verify'])) as CryptoKeyPair;
    const raw = new Uint8Array(await crypto.subtle.exportKey('raw', pair.publicKey));
    const publicKey = btoa(String.fromCharCode(...raw)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    const db: IDBDatabase = await new Promise((resolve, reject) => {
      const request = indexedDB.open('ambrin', 2);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('profile', { keyPath: 'key' });
        request.result.createObjectStore('events', { keyPath: 'id', autoIncrement: true });
        request.result.createObjectStore('keys', { keyPath: 'id' });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const tx = db.transaction(['profile', 'events', 'keys'], 'readwrite');
    tx.objectStore('keys').put({ id: 'self', publicKey, privateKey: pair.privateKey });
    tx.objectStore('profile').put({ key: 'gardener', value: { presentation: 'girl', skin: 'skin-3', hair: 'braids', hairColour: 'brown', clothes: 'sage', hat: 'straw-hat' } });
    tx.objectStore('profile').put({ key: 'sunsetPlace', value: { kind: 'town', town: { name: 'Lisbon', region: 'Lisboa', country: 'Portugal', lat: 38.72, lon: -9.14, timeZone: 'Europe/Lisbon' } } });
    for (let i = 0; i < held; i++) {
      const ts = Date.now() - (held - i) * 6 * 3_600_000;
      tx.objectStore('events').add({ event: { kind: 'care', ts, localDay: new Date(ts).toISOString().slice(0, 10), from: publicKey, to: publicKey, act: 'weed', trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' } });
    }
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onabort = () => reject(tx.error);
    });
    db.close();
  }, held);
}

async function pageOnce(browser: Browser, url: string, text: string): Promise<PageTiming> {
  const context = await browser.newContext({ timezoneId: 'Europe/Lisbon', locale: 'en-GB' });
  // The bundler names the helpers in the functions below; the page gets their source as it is.
  await context.addInitScript('globalThis.__name = (f) => f;');
  const page = await context.newPage();
  await page.goto(new URL('icon.svg', url).href);
  await seedGarden(page, 40);
  await page.goto(url);
  await page.getByRole('button', { name: 'Keep her safe' }).click();
  await page.locator('section.safe input[type="file"]').waitFor({ state: 'attached' });
  // The watch starts at the choice (the input's change) and ends when the
  // result line holds the result; frames and long tasks are kept meanwhile.
  await page.evaluate(() => {
    const watch = { start: 0, end: 0, lastFrame: 0, rafGap: 0, longTask: 0 };
    (globalThis as unknown as { importWatch: typeof watch }).importWatch = watch;
    const input = document.querySelector('section.safe input[type="file"]')!;
    input.addEventListener('change', () => (watch.start = watch.lastFrame = performance.now()), { capture: true });
    const said = document.querySelector('section.safe p.said')!;
    new MutationObserver(() => {
      const line = said.textContent ?? '';
      if (watch.start > 0 && watch.end === 0 && line !== '' && !line.startsWith('Reading')) watch.end = performance.now();
    }).observe(said, { childList: true, characterData: true, subtree: true });
    const frame = (now: number) => {
      if (watch.start > 0 && watch.end === 0) {
        watch.rafGap = Math.max(watch.rafGap, now - watch.lastFrame);
        watch.lastFrame = now;
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (watch.start > 0 && entry.startTime >= watch.start - 1) watch.longTask = Math.max(watch.longTask, entry.duration);
      }
    }).observe({ type: 'longtask', buffered: false });
  });
  await page.locator('section.safe input[type="file"]').setInputFiles({ name: 'rose.json', mimeType: 'application/json', buffer: Buffer.from(text) }, { timeout: 120_000 });
  await page.waitForFunction(() => (globalThis as unknown as { importWatch: { end: number } }).importWatch.end > 0, null, { timeout: 120_000 });
  // The frame after the result closes the last gap.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const timing = await page.evaluate(async () => {
    const watch = (globalThis as unknown as { importWatch: { start: number; end: number; rafGap: number; longTask: number } }).importWatch;
    const rows: number = await new Promise((resolve) => {
      const request = indexedDB.open('ambrin');
      request.onsuccess = () => {
        const count = request.result.transaction('events').objectStore('events').count();
        count.onsuccess = () => resolve(count.result);
      };
    });
    return { importMs: watch.end - watch.start, rafGap: watch.rafGap, longTask: watch.longTask, said: document.querySelector('section.safe p.said')!.textContent ?? '', rows };
  });
  await context.close();
  return timing;
}

async function pageBench(browser: Browser, dir: string): Promise<void> {
  const { url, stop } = await servePage(dir);
  try {
    const text = bigRoseText(fileEvents);
    console.log(`page: a ${(text.length / 1e6).toFixed(1)} MB rose file of ${fileEvents} events chosen in the keep-her-safe section (${dir}); median of ${runs}`);
    const timings: PageTiming[] = [];
    for (let r = 0; r < runs; r++) timings.push(await pageOnce(browser, url, text));
    const t = timings[0];
    if (t.rows !== fileEvents + 40) throw new Error(`bench: unexpected rows after the import: ${JSON.stringify(t)}`);
    const each = (pick: (x: PageTiming) => number) => timings.map((x) => pick(x).toFixed(0)).join(', ');
    console.log(`  "${t.said}"`);
    console.log(`  choice to result: ${median(timings.map((x) => x.importMs)).toFixed(0)} ms (runs: ${each((x) => x.importMs)})`);
    console.log(`  longest frame gap: ${median(timings.map((x) => x.rafGap)).toFixed(0)} ms (runs: ${each((x) => x.rafGap)})`);
    console.log(`  longest task: ${median(timings.map((x) => x.longTask)).toFixed(0)} ms (runs: ${each((x) => x.longTask)})`);
  } finally {
    stop();
  }
}

async function main(): Promise<void> {
  const pageAt = process.argv.indexOf('--page');
  const pageDir = pageAt >= 0 ? process.argv[pageAt + 1] : `${root}build/page`;
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    if (process.argv.includes('--page-only')) {
      await pageBench(browser, pageDir);
      return;
    }
    const code = await bundleStore();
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
    await pageBench(browser, pageDir);
  } finally {
    await browser.close();
  }
}

await main();
