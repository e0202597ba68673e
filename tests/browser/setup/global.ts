// The browser suite's global setup: the loopback server for the game and the harness pages.

import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { TestProject } from 'vitest/node';

const root = fileURLToPath(new URL('../../../', import.meta.url));
const server = `${root}build/ambrin-serve`;
const testPages = `${root}build/test-pages`;

declare module 'vitest' {
  export interface ProvidedContext {
    /** The game's packed assets, as the program serves them. */
    gameUrl: string;
    /** The test harness pages of build/test-pages, served by the same code. */
    pagesUrl: string;
  }
}

/** Starts one loopback server on a free port and waits for the address it prints. */
function serve(args: string[]): Promise<{ url: string; child: ChildProcess }> {
  const child = spawn(server, ['--port', '0', ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.on('line', (line) => {
      const match = /^serving (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
      if (match) resolve({ url: match[1], child });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`browser tests: ${server} exited with ${code}`)));
  });
}

export default async function setup(project: TestProject): Promise<() => void> {
  if (!existsSync(server)) throw new Error(`browser tests: ${server} is missing; run make build`);
  const children: ChildProcess[] = [];
  const game = await serve([]);
  children.push(game.child);
  project.provide('gameUrl', game.url);
  if (existsSync(testPages)) {
    const pages = await serve(['--dir', testPages]);
    children.push(pages.child);
    project.provide('pagesUrl', pages.url);
  } else {
    project.provide('pagesUrl', '');
  }
  return () => {
    for (const child of children) child.kill('SIGTERM');
  };
}
