// The page's build: Svelte, the version from package.json, and the output the program packs.

import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The version, written once in package.json, as the page's code sees it. */
export const versionDefine = {
  __AMBRIN_VERSION__: JSON.stringify(JSON.parse(readFileSync(here('./package.json'), 'utf8')).version),
};

// The game's page: index.html, icon.svg and hashed assets, all from our own
// origin. No inline script or style may end up in the output: the content
// policy forbids both.
export default defineConfig({
  root: here('./page'),
  base: '/',
  publicDir: here('./page/public'),
  plugins: [svelte({ configFile: false })],
  define: versionDefine,
  // A worker of our own origin, emitted as a hashed module of its own (the
  // content policy allows workers from 'self' only).
  worker: { format: 'es' },
  build: {
    outDir: here('./build/page'),
    emptyOutDir: true,
    target: 'es2022',
    // Both engines that show the page (WebKitGTK 2.50, Chromium) read modern CSS as written.
    cssTarget: ['chrome123', 'safari17.5'],
    modulePreload: false,
    assetsInlineLimit: 0,
    reportCompressedSize: false,
    rollupOptions: { checks: { pluginTimings: false } },
  },
});
