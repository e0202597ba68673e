// What the browser tests share: the served addresses, Chromium, pages and their checks.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { afterAll, beforeAll, inject } from 'vitest';
import { chromium, type Browser, type BrowserContext, type BrowserContextOptions, type Page } from 'playwright-core';

/** Address of the game's own page, served from the packed assets with the real content policy. */
export function gameUrl(path = ''): string {
  return new URL(path, inject('gameUrl')).href;
}

/** Address of a harness page built from tests/pages/<name>.html, served the same way. */
export function pageUrl(name: string): string {
  const base = inject('pagesUrl');
  if (!base) throw new Error('browser tests: build/test-pages is missing; run make build');
  return new URL(`${name}.html`, base).href;
}

// The machine has no network: without these, Chromium keeps trying to reach
// the outside and fills the log with refused connections.
const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-dev-shm-usage',
];

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs });
}

/**
 * Launches one Chromium for the calling test file and closes it afterwards.
 * Call at the top level of a test file; use the returned getter inside tests.
 */
export function useBrowser(): () => Browser {
  let browser: Browser | undefined;
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });
  return () => {
    if (!browser) throw new Error('browser tests: Chromium is not running');
    return browser;
  };
}

export interface Opened {
  readonly context: BrowserContext;
  readonly page: Page;
  /** Content-policy violations the page reported, as "directive blocked-uri". */
  violations(): Promise<string[]>;
  /** Console messages of level error or warning, as "level: text". */
  readonly console: string[];
  /** Uncaught page errors. */
  readonly errors: Error[];
}

/**
 * Opens a fresh context and page at the given address. A script added before
 * any of the page's own records every securitypolicyviolation event, so a test
 * can check that the page itself breaks no rule of its content policy.
 */
export async function openPage(browser: Browser, url: string, options: BrowserContextOptions = {}): Promise<Opened> {
  const context = await browser.newContext(options);
  return openInContext(context, url);
}

/** Opens another page in an existing context (same origin, same storage). */
export async function openInContext(context: BrowserContext, url: string): Promise<Opened> {
  await context.addInitScript(() => {
    if ('__violations' in window) return;
    const seen: string[] = [];
    Object.defineProperty(window, '__violations', { value: seen });
    document.addEventListener('securitypolicyviolation', (event) => {
      seen.push(`${event.effectiveDirective} ${event.blockedURI}`);
    });
  });
  const page = await context.newPage();
  const consoleLines: string[] = [];
  const errors: Error[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') consoleLines.push(`${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(url);
  return {
    context,
    page,
    console: consoleLines,
    errors,
    violations: () => page.evaluate(() => [...((window as unknown as { __violations: string[] }).__violations ?? [])]),
  };
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

type AxeResult = { passes: unknown[]; violations: { id: string; nodes: { target: unknown }[] }[] };

/**
 * Runs axe-core over the page as it stands and gives its violations, one line
 * each; a run that checked nothing counts as a violation of its own.
 */
export async function accessibilityViolations(page: Page): Promise<string[]> {
  // Through the devtools protocol, so the page's own script policy does not apply.
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run(): Promise<AxeResult> } }).axe;
    const result = await axe.run();
    if (result.passes.length === 0) return ['axe: nothing was checked'];
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => JSON.stringify(n.target)).join(' ')}`);
  });
}
