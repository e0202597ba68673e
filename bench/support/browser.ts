// What the browser benchmarks share: the harness pages served by the
// program's own loopback server, Chromium launched quietly, and quantiles.

import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser } from 'playwright-core';

export const root = fileURLToPath(new URL('../../', import.meta.url));
const server = `${root}build/ambrin-serve`;
const pages = `${root}build/test-pages`;

/** Serves build/test-pages (or `dir`, another tree's) under the game's content policy; `page` must have been built. */
export function serveTestPages(page: string, dir = pages): Promise<{ url: string; stop: () => void }> {
  if (!existsSync(server) || !existsSync(`${dir}/${page}`)) {
    throw new Error(`bench: build the program and the harness pages first (make build build/test-pages/.built; ${dir})`);
  }
  return serve(['--dir', dir]);
}

/** Serves the game's own page, the bytes packed into the program, or the page built in `dir`. */
export function serveGame(dir?: string): Promise<{ url: string; stop: () => void }> {
  if (!existsSync(server)) throw new Error('bench: build the program first (make build)');
  if (dir !== undefined && !existsSync(`${dir}/index.html`)) throw new Error(`bench: no page built in ${dir}`);
  return serve(dir === undefined ? [] : ['--dir', dir]);
}

function serve(args: readonly string[]): Promise<{ url: string; stop: () => void }> {
  const child = spawn(server, ['--port', '0', ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const match = /^serving (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
      if (match) resolve({ url: match[1], stop: () => child.kill('SIGTERM') });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`bench: the server exited with ${code}`)));
  });
}

/** Debian's Chromium, headless, with the background network switched off (the machine has none). */
export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

/** The value below which the fraction `q` of the samples lie (nearest rank). */
export function quantile(xs: readonly number[], q: number): number {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export const median = (xs: readonly number[]): number => quantile(xs, 0.5);
