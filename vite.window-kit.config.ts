import { defineConfig } from 'vite';
import { fileURLToPath } from 'node:url';
import { versionDefine } from './vite.config.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The window tests' kit (tests/window/kit.ts): the page's own store and
// records as one classic script, the global `ambrinKit`, that the probe puts
// before every script it runs in the real window.
export default defineConfig({
  root: here('./tests/window'),
  publicDir: false,
  define: versionDefine,
  logLevel: 'warn',
  build: {
    outDir: here('./build/window-kit'),
    emptyOutDir: true,
    target: 'es2022',
    minify: false,
    reportCompressedSize: false,
    lib: { entry: here('./tests/window/kit.ts'), name: 'ambrinKit', formats: ['iife'], fileName: () => 'kit.js' },
  },
});
