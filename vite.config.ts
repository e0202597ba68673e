import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { fileURLToPath } from 'node:url';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The game's page: index.html, icon.svg and hashed assets, all from our own
// origin. No inline script or style may end up in the output: the content
// policy forbids both.
export default defineConfig({
  root: here('./page'),
  base: '/',
  publicDir: here('./page/public'),
  plugins: [svelte({ configFile: false })],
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
