// The town catalogue: how long the first search's index build takes, how long
// each search takes while the player types, how much the page keeps once it
// is built, and how big the chunk is.
//
//   npx tsx bench/places.ts                  this tree
//   npx tsx bench/places.ts --against main   this tree and another commit's, side by side
//
// The index is built once per page, cold, so its time is taken in fresh
// processes (and fresh Chromium pages), several times over, the two trees
// taking turns. Searches are taken in the same process, the first time cold
// and then warm.
//
// In Chromium the index is built twice over: in a blank page, the chunk
// bundled on its own (the harder case: the engine's first Unicode tables,
// its smallest young heap); and in the game's own page, as the program
// packs it (make build), its first view shown: where the player's first
// search builds it.

import { execFileSync, execSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { launchChromium, serveGame } from './support/browser';

const root = fileURLToPath(new URL('../', import.meta.url));

/** Targets, each printed beside its figure. */
const targets = {
  indexMs: 50,
  searchMs: 5,
  chunkBytes: 110_000,
} as const;

/** A tree whose catalogue is measured: this one, or another commit's places/ and model/. */
type Tree = { readonly label: string; readonly entry: string };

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
  readonly searches: readonly {
    readonly text: string;
    readonly matches: number;
    /** A digest of every match, in order, to hold two trees' answers against each other. */
    readonly digest: number;
    readonly coldMs: number;
    readonly warmMs: readonly number[];
  }[];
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
    const all = JSON.stringify(api.searchTowns(text, Infinity));
    let digest = 0x811c9dc5;
    for (let i = 0; i < all.length; i++) digest = Math.imul(digest ^ all.charCodeAt(i), 0x01000193) >>> 0;
    return { text, matches: api.searchTowns(text, Infinity).length, digest, coldMs, warmMs };
  });
  return { indexMs, searches };
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value: number) => `${value.toFixed(2)} ms`;

function reportIndex(label: string, samples: readonly Sample[]): void {
  const index = samples.map((s) => s.indexMs);
  // The first search after the build gives out its first towns, which may finish decoding them.
  const first = samples.map((s) => s.searches[0].coldMs);
  console.log(
    `  ${label.padEnd(24)} best ${ms(Math.min(...index))}, median ${ms(median(index))}, worst ${ms(Math.max(...index))}   (target ≤ ${targets.indexMs} ms);` +
      ` then the first search ${JSON.stringify(typing[0])}: median ${ms(median(first))}`,
  );
}

function reportSearches(label: string, samples: readonly Sample[]): void {
  console.log(`\n${label}: searches, ${samples.length} runs; first = cold, then ${warmRounds} warm each`);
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
  console.log(`  every search: median ${ms(median(all))}, worst ${ms(worst)}   (target < ${targets.searchMs} ms)`);
}

// ---------------------------------------------------------------------------
// Node: each run in a fresh process, so the index build is as cold as in a page.

async function child(entry: string): Promise<void> {
  const api: CatalogueApi = await import(entry);
  process.stdout.write(JSON.stringify(measure(api, typing, warmRounds)));
}

/** Fresh processes, the trees taking turns. */
function nodeSamples(trees: readonly Tree[], runs: number): Sample[][] {
  const samples = trees.map((): Sample[] => []);
  for (let i = 0; i < runs; i++) {
    trees.forEach((tree, t) => {
      const out = execFileSync(process.execPath, [...process.execArgv, fileURLToPath(import.meta.url), '--child', tree.entry], {
        encoding: 'utf8',
      });
      samples[t].push(JSON.parse(out));
    });
  }
  return samples;
}

// ---------------------------------------------------------------------------
// The chunk: the one the page build made, or else the module bundled as Vite would.

async function bundle(entry: string, format: 'es' | 'iife'): Promise<string> {
  const { build } = await import('vite');
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: true,
      target: 'es2022',
      lib: { entry, formats: [format], name: 'catalogueBench', fileName: 'catalogue' },
      // The zone guess table is the main page's: the chunk only refers to it.
      rollupOptions: format === 'es' ? { external: [/zone-guess-data/] } : {},
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]).flatMap((r) => ('output' in r ? r.output : []));
  const chunk = outputs.find((o) => o.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('bench: no chunk came out of the build');
  return chunk.code;
}

/**
 * Brotli as the packer packs the page into the program: quality 11, the
 * largest window, by content type, the smaller of the encoder's own block
 * size and its smallest (shell/pack/pack.cpp).
 */
function packed(body: Buffer, file: string): number {
  const mode = /\.(woff2?|ttf|otf)$/.test(file)
    ? constants.BROTLI_MODE_FONT
    : /\.(js|css|html|svg|json|txt|webmanifest)$/.test(extname(file) || file)
      ? constants.BROTLI_MODE_TEXT
      : constants.BROTLI_MODE_GENERIC;
  const encoded = (blockSize: number) =>
    brotliCompressSync(body, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: 11,
        [constants.BROTLI_PARAM_LGWIN]: 24,
        [constants.BROTLI_PARAM_MODE]: mode,
        [constants.BROTLI_PARAM_LGBLOCK]: blockSize,
        [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      },
    }).length;
  return Math.min(encoded(0), encoded(constants.BROTLI_MIN_INPUT_BLOCK_BITS));
}

const bytes = (n: number) => `${n.toLocaleString('en')} bytes`;

function sizes(label: string, code: string): void {
  const body = Buffer.from(code);
  const brotli = packed(body, 'catalogue.js');
  const verdict = brotli <= targets.chunkBytes ? 'within' : 'over';
  console.log(
    `  ${label}: raw ${bytes(body.length)}, Brotli ${bytes(brotli)}   (target ≤ ${bytes(targets.chunkBytes)}: ${verdict})`,
  );
}

/** Every file of a page build, packed as the program holds it. */
function packedPage(dir: string): { files: number; raw: number; brotli: number } {
  const files = readdirSync(dir, { recursive: true, withFileTypes: true }).filter((f) => f.isFile());
  let raw = 0;
  let brotli = 0;
  for (const f of files) {
    const body = readFileSync(join(f.parentPath, f.name));
    raw += body.length;
    brotli += packed(body, f.name);
  }
  return { files: files.length, raw, brotli };
}

const pageBuild = `${root}build/page`;
const pageAssets = `${pageBuild}/assets`;

/** The catalogue chunk's file name in the last page build (build/page/assets), if there is one. */
function builtChunk(): string | undefined {
  return existsSync(pageAssets) ? readdirSync(pageAssets).find((f) => /^catalogue-.*\.js$/.test(f)) : undefined;
}

async function chunkSize(trees: readonly Tree[]): Promise<void> {
  console.log('\nchunk, packed as the program packs it (Brotli quality 11, window 24)');
  for (const tree of trees) sizes(`${tree.label}: places/catalogue.ts as Vite bundles it`, await bundle(tree.entry, 'es'));
  const built = builtChunk();
  if (built) {
    sizes(`build/page/assets/${built} (last page build)`, readFileSync(`${pageAssets}/${built}`, 'utf8'));
    const whole = packedPage(pageBuild);
    console.log(`  the whole packed page (build/page, ${whole.files} files): raw ${bytes(whole.raw)}, Brotli ${bytes(whole.brotli)}`);
  }
}

// ---------------------------------------------------------------------------
// Chromium: each run in a fresh page.

type PageSample = Sample & {
  /** JS heap in use after a full collection: with the catalogue loaded and its index built, and of the same page before. */
  readonly heapBytes: number;
  readonly blankHeapBytes: number;
};

/** Fresh pages, the trees taking turns; each page loads one tree's chunk. */
async function chromiumSamples(trees: readonly Tree[], runs: number): Promise<PageSample[][] | undefined> {
  if (!existsSync('/usr/bin/chromium')) return undefined;
  const { chromium } = await import('playwright-core');
  const scripts = await Promise.all(trees.map((tree) => bundle(tree.entry, 'iife')));
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-networking'],
  });
  try {
    const samples = trees.map((): PageSample[] => []);
    for (let i = 0; i < runs; i++) {
      for (const [t, script] of scripts.entries()) {
        const page = await browser.newPage();
        const cdp = await page.context().newCDPSession(page);
        const heap = async () => {
          await cdp.send('HeapProfiler.collectGarbage');
          return (await cdp.send('Runtime.getHeapUsage')).usedSize;
        };
        const blankHeapBytes = await heap();
        await page.addScriptTag({ content: `${script}\nwindow.catalogueBench = catalogueBench;` });
        const sample = await page.evaluate(
          ([source, texts, rounds]) => {
            const measureIn = new Function(`return (${source})`)() as typeof measure;
            const api = (window as unknown as { catalogueBench: CatalogueApi }).catalogueBench;
            return measureIn(api, texts, rounds);
          },
          [measure.toString(), typing, warmRounds] as const,
        );
        samples[t].push({ ...sample, heapBytes: await heap(), blankHeapBytes });
        await page.close();
      }
    }
    return samples;
  } finally {
    await browser.close();
  }
}

/** How long a fresh game page is left after its first view shows: a player takes longer to reach the town search. */
const settleMs = 500;

/** The index built in the game's own page, and the first search after it. */
type GameSample = { readonly indexMs: number; readonly firstSearchMs: number };

/**
 * Fresh pages of the game, served as the program packs it, each left to show
 * its first view (the gardener choice) and settle; then the page's own
 * catalogue chunk is brought in, as the first search brings it, and its
 * index built. Undefined without the program's server or its page build.
 */
async function gameSamples(runs: number): Promise<GameSample[] | undefined> {
  const chunk = builtChunk();
  if (chunk === undefined || !existsSync(`${root}build/ambrin-serve`)) return undefined;
  const server = await serveGame();
  const browser = await launchChromium();
  try {
    const samples: GameSample[] = [];
    for (let i = 0; i < runs; i++) {
      const page = await browser.newPage();
      await page.goto(server.url);
      await page.locator('main.shell section').first().waitFor();
      await page.waitForTimeout(settleMs);
      // No named helpers in here: the bundler would wrap them in code the page lacks.
      samples.push(
        await page.evaluate(async (chunk) => {
          const catalogue = await import(/* @vite-ignore */ `/assets/${chunk}`);
          const t0 = performance.now();
          catalogue.buildSearchIndex();
          const t1 = performance.now();
          catalogue.searchTowns('L');
          return { indexMs: t1 - t0, firstSearchMs: performance.now() - t1 };
        }, chunk),
      );
      await page.close();
    }
    return samples;
  } finally {
    await browser.close();
    server.stop();
  }
}

function reportGame(samples: readonly GameSample[]): void {
  const index = samples.map((s) => s.indexMs);
  console.log(
    `  ${'this tree, game page'.padEnd(24)} best ${ms(Math.min(...index))}, median ${ms(median(index))}, worst ${ms(Math.max(...index))}   (target ≤ ${targets.indexMs} ms);` +
      ` then the first search ${JSON.stringify(typing[0])}: median ${ms(median(samples.map((s) => s.firstSearchMs)))}`,
  );
}

function reportHeap(trees: readonly Tree[], samples: readonly PageSample[][]): void {
  console.log('\nChromium: JS heap after the index is built and a full collection (median of fresh pages)');
  const kept = samples.map((runs) => median(runs.map((s) => s.heapBytes - s.blankHeapBytes)));
  trees.forEach((tree, t) => {
    const whole = median(samples[t].map((s) => s.heapBytes));
    const beside = t > 0 ? `   (target ≤ ${trees[0].label}'s ${bytes(kept[0])})` : '';
    console.log(`  ${tree.label.padEnd(24)} the catalogue's part ${bytes(kept[t])}, whole page ${bytes(whole)}${beside}`);
  });
}

/** Another commit's places/ and model/ in a folder of their own, for side-by-side runs. */
function checkout(rev: string): { tree: Tree; remove: () => void } {
  const dir = mkdtempSync(join(tmpdir(), 'places-bench-'));
  execSync(`git -C ${JSON.stringify(root)} archive ${JSON.stringify(rev)} places model | tar -x -C ${JSON.stringify(dir)}`);
  return { tree: { label: rev, entry: join(dir, 'places/catalogue.ts') }, remove: () => rmSync(dir, { recursive: true }) };
}

async function main(): Promise<void> {
  const [load1] = (await import('node:os')).loadavg();
  console.log(`places: town catalogue benchmark (load average ${load1.toFixed(1)} on this machine)`);
  const against = process.argv.indexOf('--against');
  const other = against >= 0 ? checkout(process.argv[against + 1]) : undefined;
  // The other commit first: this tree's figures are held against it.
  const trees: Tree[] = [...(other ? [other.tree] : []), { label: 'this tree', entry: `${root}places/catalogue.ts` }];
  try {
    const node = nodeSamples(trees, 9);
    console.log(`\nNode: index build (decode + normalise), ${node[0].length} cold runs each`);
    trees.forEach((tree, t) => reportIndex(tree.label, node[t]));
    await chunkSize(trees);
    // A fresh page's index build varies by some 10 ms from page to page
    // (when the engine collects and compiles): enough pages for a steady median.
    const chromiumRuns = await chromiumSamples(trees, 15);
    if (chromiumRuns) {
      console.log(`\nChromium: index build (decode + normalise), ${chromiumRuns[0].length} fresh pages each`);
      trees.forEach((tree, t) => reportIndex(tree.label, chromiumRuns[t]));
      const game = await gameSamples(15);
      console.log(`\nChromium: index build in the game's own page, its first view shown, ${game?.length ?? 0} fresh pages`);
      if (game) reportGame(game);
      else console.log('  the program is not built (make build); skipped');
      reportHeap(trees, chromiumRuns);
      reportSearches('Chromium, this tree', chromiumRuns[trees.length - 1]);
    } else {
      console.log('\nChromium: /usr/bin/chromium is missing; skipped');
    }
    reportSearches('Node, this tree', node[trees.length - 1]);
    if (other) {
      const digests = node.map((runs) => runs[0].searches.map((q) => q.digest).join());
      const same = digests[0] === digests[1];
      console.log(`\nevery match of every search the same as ${other.tree.label}'s: ${same ? 'yes' : 'NO'}   (target: yes)`);
    }
  } finally {
    other?.remove();
  }
}

const childAt = process.argv.indexOf('--child');
if (childAt >= 0) await child(process.argv[childAt + 1]);
else await main();
