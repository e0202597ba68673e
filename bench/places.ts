// The town catalogue: how long the first search's index build takes, how long
// each search takes while the player types, and how big the chunk is.
//
//   npx tsx bench/places.ts
//
// The index is built once per page, cold, so its time is taken in fresh
// processes (and fresh Chromium pages), several times over. Searches are
// taken in the same process, the first time cold and then warm.

import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const root = fileURLToPath(new URL('../', import.meta.url));
const catalogueEntry = `${root}places/catalogue.ts`;

/** What the player might type, key by key, and a few other searches. */
const typing = [
  'L',
  'Lo',
  'Lon',
  'Lond',
  'Londo',
  'London',
  'London,',
  'London, u',
  'London, un',
  'London, united',
  'S',
  'Sa',
  'São',
  'Sao Paulo',
  'Zur',
  'Zurich',
  'Georgetown',
  'Bombay',
  'new york',
  'a',
  'e',
];

const warmRounds = 50;

type Sample = {
  readonly indexMs: number;
  readonly searches: readonly { readonly text: string; readonly matches: number; readonly coldMs: number; readonly warmMs: readonly number[] }[];
};

type CatalogueApi = {
  buildSearchIndex: () => unknown;
  searchTowns: (text: string, limit?: number) => readonly unknown[];
};

/** One cold run: index build, then the typing sequence. Runs in Node or in a page. */
function measure(api: CatalogueApi, texts: readonly string[], rounds: number): Sample {
  const t0 = performance.now();
  api.buildSearchIndex();
  const indexMs = performance.now() - t0;
  const searches = texts.map((text) => {
    const t = performance.now();
    api.searchTowns(text);
    const coldMs = performance.now() - t;
    const warmMs: number[] = [];
    for (let i = 0; i < rounds; i++) {
      const s = performance.now();
      api.searchTowns(text);
      warmMs.push(performance.now() - s);
    }
    return { text, matches: api.searchTowns(text, Infinity).length, coldMs, warmMs };
  });
  return { indexMs, searches };
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value: number) => `${value.toFixed(2)} ms`;

function report(label: string, samples: readonly Sample[]): void {
  const index = samples.map((s) => s.indexMs);
  console.log(`\n${label}: index build (decode + normalise), ${samples.length} cold runs`);
  console.log(
    `  best ${ms(Math.min(...index))}, median ${ms(median(index))}, worst ${ms(Math.max(...index))}   (target < 50 ms)`,
  );
  console.log(`${label}: searches, ${samples.length} runs; first = cold, then ${warmRounds} warm each`);
  console.log(`  ${'text'.padEnd(16)} ${'matches'.padStart(7)} ${'first med'.padStart(10)} ${'first worst'.padStart(12)} ${'warm med'.padStart(10)} ${'warm worst'.padStart(11)}`);
  let worst = 0;
  for (let i = 0; i < typing.length; i++) {
    const cold = samples.map((s) => s.searches[i].coldMs);
    const warm = samples.flatMap((s) => s.searches[i].warmMs);
    worst = Math.max(worst, ...cold, ...warm);
    const { text, matches } = samples[0].searches[i];
    console.log(
      `  ${JSON.stringify(text).padEnd(16)} ${String(matches).padStart(7)} ${ms(median(cold)).padStart(10)} ${ms(Math.max(...cold)).padStart(12)} ${ms(median(warm)).padStart(10)} ${ms(Math.max(...warm)).padStart(11)}`,
    );
  }
  const all = samples.flatMap((s) => s.searches.flatMap((q) => [q.coldMs, ...q.warmMs]));
  console.log(`  every search: median ${ms(median(all))}, worst ${ms(worst)}   (target < 5 ms)`);
}

// ---------------------------------------------------------------------------
// Node: each run in a fresh process, so the index build is as cold as in a page.

async function child(): Promise<void> {
  const api: CatalogueApi = await import('../places/catalogue');
  process.stdout.write(JSON.stringify(measure(api, typing, warmRounds)));
}

function nodeSamples(runs: number): Sample[] {
  const samples: Sample[] = [];
  for (let i = 0; i < runs; i++) {
    const out = execFileSync(process.execPath, [...process.execArgv, fileURLToPath(import.meta.url), '--child'], {
      encoding: 'utf8',
    });
    samples.push(JSON.parse(out));
  }
  return samples;
}

// ---------------------------------------------------------------------------
// The chunk: the one the page build made, or else the module bundled as Vite would.

async function bundle(format: 'es' | 'iife'): Promise<string> {
  const { build } = await import('vite');
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: true,
      target: 'es2022',
      lib: { entry: catalogueEntry, formats: [format], name: 'catalogueBench', fileName: 'catalogue' },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]).flatMap((r) => ('output' in r ? r.output : []));
  const chunk = outputs.find((o) => o.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('bench: no chunk came out of the build');
  return chunk.code;
}

function sizes(label: string, code: string): void {
  const raw = Buffer.byteLength(code);
  const brotli = brotliCompressSync(Buffer.from(code), {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw },
  }).length;
  console.log(`  ${label}: raw ${(raw / 1000).toFixed(1)} kB, Brotli (quality 11) ${(brotli / 1000).toFixed(1)} kB`);
}

async function chunkSize(): Promise<void> {
  console.log('\nchunk   (target < 200 kB compressed)');
  sizes('places/catalogue.ts as Vite bundles it now', await bundle('es'));
  const assets = `${root}build/page/assets`;
  const built = existsSync(assets) ? readdirSync(assets).find((f) => /^catalogue-.*\.js$/.test(f)) : undefined;
  if (built) sizes(`build/page/assets/${built} (last page build)`, readFileSync(`${assets}/${built}`, 'utf8'));
}

// ---------------------------------------------------------------------------
// Chromium: each run in a fresh page.

async function chromiumSamples(runs: number): Promise<Sample[] | undefined> {
  if (!existsSync('/usr/bin/chromium')) return undefined;
  const { chromium } = await import('playwright-core');
  const script = await bundle('iife');
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-networking'],
  });
  try {
    const samples: Sample[] = [];
    for (let i = 0; i < runs; i++) {
      const page = await browser.newPage();
      await page.addScriptTag({ content: `${script}\nwindow.catalogueBench = catalogueBench;` });
      const sample = await page.evaluate(
        ([source, texts, rounds]) => {
          const measureIn = new Function(`return (${source})`)() as typeof measure;
          const api = (window as unknown as { catalogueBench: CatalogueApi }).catalogueBench;
          return measureIn(api, texts, rounds);
        },
        [measure.toString(), typing, warmRounds] as const,
      );
      samples.push(sample);
      await page.close();
    }
    return samples;
  } finally {
    await browser.close();
  }
}

async function main(): Promise<void> {
  const [load1] = (await import('node:os')).loadavg();
  console.log(`places: town catalogue benchmark (load average ${load1.toFixed(1)} on this machine)`);
  report('Node', nodeSamples(9));
  await chunkSize();
  const chromiumRuns = await chromiumSamples(5);
  if (chromiumRuns) report('Chromium', chromiumRuns);
  else console.log('\nChromium: /usr/bin/chromium is missing; skipped');
}

if (process.argv.includes('--child')) await child();
else await main();
