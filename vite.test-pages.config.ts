// The harness pages' build: every page under tests/pages, on top of the game's own build.

import { defineConfig, mergeConfig } from 'vite';
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import game from './vite.config.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));
const pages = here('./tests/pages');

// Harness pages for browser tests, built like the game's page: every
// tests/pages/*.html is an entry. They are served by the loopback server under
// the same content policy as the game.
const input = Object.fromEntries(
  readdirSync(pages)
    .filter((name) => name.endsWith('.html'))
    .map((name) => [name.slice(0, -'.html'.length), `${pages}/${name}`]),
);

// The game's own entries (its page and the page's first script) are not the harness pages'.
const gameOnly = { ...game, build: { ...game.build, rollupOptions: { ...game.build?.rollupOptions, input: undefined } } };

export default mergeConfig(
  gameOnly,
  defineConfig({
    root: pages,
    build: {
      outDir: here('./build/test-pages'),
      rollupOptions: { input },
    },
  }),
);
