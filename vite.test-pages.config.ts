import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));
const pages = here('./tests/pages');

// Harness pages for browser tests: every tests/pages/*.html is an entry. They
// are served by the loopback server under the same content policy as the game.
const input = Object.fromEntries(
  readdirSync(pages)
    .filter((name) => name.endsWith('.html'))
    .map((name) => [name.slice(0, -'.html'.length), `${pages}/${name}`]),
);

export default defineConfig({
  root: pages,
  base: './',
  publicDir: here('./page/public'),
  plugins: [svelte({ configFile: false })],
  build: {
    outDir: here('./build/test-pages'),
    emptyOutDir: true,
    target: 'es2022',
    // Both engines that show the page (WebKitGTK 2.50, Chromium) read modern CSS as written.
    cssTarget: ['chrome123', 'safari17.5'],
    modulePreload: false,
    assetsInlineLimit: 0,
    reportCompressedSize: false,
    rollupOptions: { input, checks: { pluginTimings: false } },
  },
});
