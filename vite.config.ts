// The page's build: Svelte, the version from package.json, and the output the program packs.

import { defineConfig, type Plugin } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The version, written once in package.json, as the page's code sees it. */
export const versionDefine = {
  __AMBRIN_VERSION__: JSON.stringify(JSON.parse(readFileSync(here('./package.json'), 'utf8')).version),
};

/**
 * The page's first script (page/opening.ts) is an entry of its own, put in
 * the page before the program: it is small, so it runs while the program is
 * still arriving. The program takes what it started from the same module.
 */
function openingFirst(): Plugin {
  return {
    name: 'ambrin-opening-first',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, { filename, bundle }) {
        // Pages built on top of this configuration (the harness pages) are left as they are.
        if (filename !== here('./page/index.html')) return html;
        const chunk = Object.values(bundle ?? {}).find(
          (output) => output.type === 'chunk' && output.isEntry && output.facadeModuleId === here('./page/opening.ts'),
        );
        const program = '<script type="module"';
        if (chunk === undefined || !html.includes(program)) throw new Error('build: the page\'s first script has no place');
        // Module scripts run in the order they stand in the page.
        return html.replace(program, `<script type="module" crossorigin src="/${chunk.fileName}"></script>\n    ${program}`);
      },
    },
  };
}

// The game's page: index.html, icon.svg and hashed assets, all from our own
// origin. No inline script or style may end up in the output: the content
// policy forbids both.
export default defineConfig({
  root: here('./page'),
  base: '/',
  publicDir: here('./page/public'),
  plugins: [svelte({ configFile: false }), openingFirst()],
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
    rollupOptions: {
      input: { index: here('./page/index.html'), opening: here('./page/opening.ts') },
      checks: { pluginTimings: false },
    },
  },
});
