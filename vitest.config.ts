// Two suites: pure rules and modules in Node, and real-browser tests that
// drive Debian's Chromium through playwright-core against the loopback server.

import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { versionDefine } from './vite.config.ts';

export default defineConfig({
  plugins: [svelte({ configFile: false })],
  define: versionDefine,
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'node',
          environment: 'node',
          include: ['{model,keeping,places,copy,controls,views,app,tools}/**/*.test.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'browser',
          environment: 'node',
          include: ['tests/browser/**/*.test.ts'],
          globalSetup: ['tests/browser/setup/global.ts'],
          testTimeout: 30000,
          hookTimeout: 60000,
          fileParallelism: false,
        },
      },
    ],
  },
});
