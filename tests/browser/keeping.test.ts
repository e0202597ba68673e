import { describe, expect, test } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import type { CareEvent, OpenedPetal, SunsetPlace } from '../../model/records';
import { openInContext, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();

const keyA = 'A'.repeat(87);
const keyB = 'B'.repeat(87);

function careAt(ts: number, act: CareEvent['act'] = 'weed', from = keyB): CareEvent {
  const base = { kind: 'care', ts, localDay: '2025-03-30', from, to: from, act, trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' } as const;
  return act === 'water' ? { ...base, amount: 0.5 } : base;
}
const petal: OpenedPetal = { kind: 'sentence-opened', ts: 7, localDay: '2025-03-30', from: keyB, messageId: 'first-light', clientVersion: '0.1.3' };
const town: SunsetPlace = {
  kind: 'town',
  town: { name: 'Brno', region: 'South Moravia', country: 'Czechia', lat: 49.19, lon: 16.61, timeZone: 'Europe/Prague' },
};

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
}

/** Two pages of the harness in one fresh context: one origin, one storage. */
async function twoPages(): Promise<{ context: BrowserContext; one: Opened; two: Opened }> {
  const context = await browser().newContext();
  const one = await openInContext(context, pageUrl('keeping'));
  const two = await openInContext(context, pageUrl('keeping'));
  await ready(one.page);
  await ready(two.page);
  return { context, one, two };
}

const heard = (page: Page) => page.evaluate(() => [...window.keeping.heard]);

describe('the store in a real browser', () => {
  test('a write in one page sends its notice to the other page and not to itself', async () => {
    const { context, one, two } = await twoPages();
    await one.page.evaluate(
      async ([event, place]) => {
        const { store } = window.keeping;
        await store.appendCare(event);
        await store.saveSunsetPlace(place);
        await store.saveGardener({ presentation: 'boy', skin: 'skin-1', hair: 'bun', hairColour: 'red', clothes: 'dusk', hat: 'cap' });
      },
      [careAt(1), town] as const,
    );
    await expect.poll(() => heard(two.page)).toEqual(['log', 'place', 'gardener']);
    // A write from the other side proves the channel is live both ways by the time we look.
    await two.page.evaluate(() => window.keeping.store.appendOpened({ kind: 'sentence-opened', ts: 1, localDay: '2025-03-30', from: 'B'.repeat(87), messageId: 'x', clientVersion: '0.1.3' }));
    await expect.poll(() => heard(one.page)).toEqual(['log']);
    expect(await heard(two.page)).toEqual(['log', 'place', 'gardener']);
    expect(await two.page.evaluate(() => window.keeping.store.loadCare())).toHaveLength(1);
    expect([...one.errors, ...two.errors]).toEqual([]);
    // The harness server answers the page's icon request with an error; only our own lines count here.
    expect([...one.console, ...two.console].filter((line) => !line.includes('Failed to load resource'))).toEqual([]);
    await context.close();
  });

  test('two pages keeping an identity at once keep one', async () => {
    const { context, one, two } = await twoPages();
    const made = async (page: Page) => page.evaluate(async () => {
      const identity = await window.keeping.makeIdentity();
      // Held on the page until both are ready, so the two keeps start together.
      (window as unknown as { made: unknown }).made = identity;
      return identity.publicKey;
    });
    const [madeOne, madeTwo] = await Promise.all([made(one.page), made(two.page)]);
    expect(madeOne).not.toBe(madeTwo);
    const keep = (page: Page) =>
      page.evaluate(async () => {
        const kept = await window.keeping.store.keepIdentity((window as unknown as { made: Parameters<typeof window.keeping.store.keepIdentity>[0] }).made);
        return kept.publicKey;
      });
    const [keptOne, keptTwo] = await Promise.all([keep(one.page), keep(two.page)]);
    expect(keptOne).toBe(keptTwo);
    expect([madeOne, madeTwo]).toContain(keptOne);
    const views = await Promise.all([one.page.evaluate(() => window.keeping.identity()), two.page.evaluate(() => window.keeping.identity())]);
    expect(views).toEqual([{ publicKey: keptOne, kept: true }, { publicKey: keptOne, kept: true }]);
    await context.close();
  });

  test('two pages starting their identity work at once end with one key', async () => {
    const { context, one, two } = await twoPages();
    const views = await Promise.all([one.page.evaluate(() => window.keeping.identity()), two.page.evaluate(() => window.keeping.identity())]);
    expect(views[0]).toEqual(views[1]);
    expect(views[0].kept).toBe(true);
    expect(views[0].publicKey).toMatch(/^B[A-Za-z0-9_-]{86}$/);
    await context.close();
  });

  test('two pages importing the same file one after the other add its records once', async () => {
    const { context, one, two } = await twoPages();
    const events = Array.from({ length: 50 }, (_, i) => careAt(1000 + i, i % 2 ? 'water' : 'weed'));
    const text = JSON.stringify({ format: 'ambrin-rose', version: 2, keys: [keyB], events, opened: [petal] }, null, 1);
    const bring = (page: Page) => page.evaluate((t) => window.keeping.store.importRose(JSON.parse(t), 'A'.repeat(87)), text);
    expect(await bring(one.page)).toEqual({ added: 50, petals: 1 });
    expect(await bring(two.page)).toEqual({ added: 0, petals: 0 });
    // And at the same moment: the merges run one at a time, so still nothing twice.
    const together = await Promise.all([bring(one.page), bring(two.page)]);
    expect(together).toEqual([{ added: 0, petals: 0 }, { added: 0, petals: 0 }]);
    expect(await two.page.evaluate(() => window.keeping.store.loadCare())).toEqual(events);
    expect(await one.page.evaluate(() => window.keeping.store.loadOpened())).toEqual([petal]);
    expect(await one.page.evaluate(() => window.keeping.store.loadPastKeys())).toEqual([keyB]);
    await context.close();
  });

  test('two pages importing one new file at the same moment add its records once', async () => {
    const { context, one, two } = await twoPages();
    const events = Array.from({ length: 200 }, (_, i) => careAt(5000 + i));
    const file = { format: 'ambrin-rose', version: 2, keys: [keyB], events, opened: [] };
    const bring = (page: Page) => page.evaluate((f) => window.keeping.store.importRose(f, 'A'.repeat(87)), file);
    const counts = await Promise.all([bring(one.page), bring(two.page)]);
    expect(counts.map((c) => c.added).sort((a, b) => a - b)).toEqual([0, 200]);
    expect(await one.page.evaluate(() => window.keeping.store.loadCare())).toHaveLength(200);
    await context.close();
  });

  test('the private key survives a reload as a key object that cannot be exported', async () => {
    const context = await browser().newContext();
    const { page } = await openInContext(context, pageUrl('keeping'));
    await ready(page);
    const first = await page.evaluate(() => window.keeping.identity());
    expect(first.kept).toBe(true);
    await page.reload();
    await ready(page);
    const after = await page.evaluate(async () => {
      const kept = await window.keeping.store.loadIdentity();
      if (kept === null) return null;
      const key = kept.privateKey;
      let exported = 'refused';
      for (const format of ['pkcs8', 'jwk'] as const) {
        try {
          await crypto.subtle.exportKey(format, key);
          exported = `gave ${format}`;
        } catch {
          // expected: the key is not extractable
        }
      }
      const signature = await crypto.subtle.sign({ name: 'ECDSA', hash: 'SHA-256' }, key, new Uint8Array([1, 2, 3]));
      return {
        publicKey: kept.publicKey,
        isKeyObject: key instanceof CryptoKey,
        extractable: key.extractable,
        type: key.type,
        usages: [...key.usages],
        exported,
        signatureBytes: signature.byteLength,
        view: await window.keeping.identity(),
      };
    });
    expect(after).toEqual({
      publicKey: first.publicKey,
      isKeyObject: true,
      extractable: false,
      type: 'private',
      usages: ['sign'],
      exported: 'refused',
      signatureBytes: 64,
      view: { publicKey: first.publicKey, kept: true },
    });
    await context.close();
  });

  test('everything saved survives a reload', async () => {
    const context = await browser().newContext();
    const { page } = await openInContext(context, pageUrl('keeping'));
    await ready(page);
    const look = { presentation: 'girl', skin: 'skin-4', hair: 'curly', hairColour: 'auburn', clothes: 'honey', hat: 'none' } as const;
    await page.evaluate(
      async ([place, look, later, earlier, opened, keyB]) => {
        const { store } = window.keeping;
        await store.saveSunsetPlace(place);
        await store.saveGardener(look);
        await store.appendCare(later);
        await store.appendCare(earlier);
        await store.appendOpened(opened);
        await store.importRose({ format: 'ambrin-rose', version: 1, keys: [keyB], events: [] }, 'A'.repeat(87));
      },
      [town, look, careAt(900, 'water'), careAt(100), petal, keyB] as const,
    );
    await page.reload();
    await ready(page);
    const loaded = await page.evaluate(async () => {
      const { store } = window.keeping;
      return {
        place: await store.loadSunsetPlace(),
        look: await store.loadGardener(),
        care: await store.loadCare(),
        opened: await store.loadOpened(),
        pastKeys: await store.loadPastKeys(),
        file: window.keeping.writeRoseFile(await store.exportRose('A'.repeat(87))),
      };
    });
    expect(loaded.place).toEqual(town);
    expect(loaded.look).toEqual(look);
    expect(loaded.care).toEqual([careAt(900, 'water'), careAt(100)]);
    expect(loaded.opened).toEqual([petal]);
    expect(loaded.pastKeys).toEqual([keyB]);
    expect(JSON.parse(loaded.file)).toEqual({ format: 'ambrin-rose', version: 2, keys: [keyA, keyB], events: loaded.care, opened: [petal] });
    expect(loaded.file.startsWith('{\n "format": "ambrin-rose",')).toBe(true);
    await context.close();
  });
});
