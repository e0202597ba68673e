import { readFile } from 'node:fs/promises';
import { describe, expect, test } from 'vitest';
import type { BrowserContextOptions, Page } from 'playwright-core';
import { accessibilityViolations, openPage, pageUrl, useBrowser } from './support/browser';

const browser = useBrowser();

type Care = {
  kind: 'care';
  ts: number;
  localDay: string;
  from: string;
  to: string;
  act: 'water' | 'shade' | 'weed' | 'petals';
  trace: string;
  messageId: null;
  clientVersion: string;
  amount?: number;
};
type Petal = { kind: 'sentence-opened'; ts: number; localDay: string; from: string; messageId: string; clientVersion: string };
type Harness = {
  key: string;
  store: {
    appendCare(event: Care): Promise<void>;
    appendOpened(petal: Petal): Promise<void>;
    loadCare(): Promise<Care[]>;
    loadOpened(): Promise<Petal[]>;
    loadPastKeys(): Promise<string[]>;
  };
  tick(): void;
  restored(): number;
};
declare const safeHarness: Harness;

const otherKey = 'Q'.repeat(87);
const day = (ts: number) => new Date(ts).toISOString().slice(0, 10);

function care(from: string, ts: number, act: Care['act'] = 'weed'): Care {
  const event: Care = { kind: 'care', ts, localDay: day(ts), from, to: from, act, trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' };
  return act === 'water' ? { ...event, amount: 0.5 } : event;
}

function petal(from: string, ts: number, messageId = 'little-prince'): Petal {
  return { kind: 'sentence-opened', ts, localDay: day(ts), from, messageId, clientVersion: '0.1.3' };
}

function roseFile(keys: string[], events: unknown[], opened: unknown[] = [], version: unknown = 2): string {
  return JSON.stringify({ format: 'ambrin-rose', version, keys, events, opened }, null, 1);
}

async function openHarness(query = '', options: BrowserContextOptions = {}) {
  const opened = await openPage(browser(), pageUrl('safe') + query, { acceptDownloads: true, ...options });
  await opened.page.locator('html[data-ready="true"]').waitFor({ state: 'attached' });
  await opened.page.locator('section.safe').waitFor();
  const key = await opened.page.evaluate(() => safeHarness.key);
  return { ...opened, key };
}

/** The care log and past keys as the store holds them. */
const heldLog = (page: Page) =>
  page.evaluate(async () => ({
    care: await safeHarness.store.loadCare(),
    opened: await safeHarness.store.loadOpened(),
    pastKeys: await safeHarness.store.loadPastKeys(),
  }));

const said = (page: Page) => page.locator('section.safe p.said').textContent();
/** The texts of the section's action buttons (the picker is a label, not one of them). */
const buttons = async (page: Page) => (await page.locator('section.safe button.tesk-btn').allTextContents()).map((text) => text.trim());

/** Chooses a file in the picker and waits until the section has answered. */
async function choose(page: Page, name: string, body: string | Buffer, mimeType = 'application/json', timeout = 20_000) {
  const before = await page.evaluate(() => safeHarness.restored());
  const buffer = typeof body === 'string' ? Buffer.from(body, 'utf8') : body;
  await page.locator('section.safe input[type="file"]').setInputFiles({ name, mimeType, buffer });
  // Every choice ends with the picker emptied, whatever the file held.
  const chosen = () => page.locator('section.safe input[type="file"]').evaluate((input: HTMLInputElement) => input.files?.length ?? 0);
  await expect.poll(chosen, { timeout }).toBe(0);
  expect(await said(page)).not.toBe('');
  return (await page.evaluate(() => safeHarness.restored())) - before;
}

async function saveDownload(page: Page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Save her to a file' }).click()]);
  return { name: download.suggestedFilename(), text: await readFile((await download.path())!, 'utf8') };
}

describe('keep her safe, in the app', () => {
  test('shows its heading, the app line, the save button, the note and the picker; never the ask button', async () => {
    const { page, context, violations, errors, console: logged } = await openHarness();
    const section = page.getByRole('region', { name: 'Keep her safe' });
    expect(await section.locator('h3').textContent()).toBe('Keep her safe');
    expect(await section.locator('p').allTextContents()).toEqual([
      'She lives in this app, on this device, until the app is removed. A saved file keeps her anywhere.',
      'The file holds her care and when it was given. It never holds your town.',
      '',
    ]);
    expect(await buttons(page)).toEqual(['Save her to a file']);
    const picker = section.locator('label.file.tesk-btn');
    expect(await picker.locator('.tesk-btn__label').textContent()).toBe('Bring her back from a file');
    expect(await picker.locator('input').getAttribute('accept')).toBe('application/json,.json');
    // The invisible input lies exactly over the dressed-up button, and the empty result line takes no room.
    const box = (await picker.boundingBox())!;
    // The middle and just inside each edge: a press anywhere on it lands on the picker, never on the
    // input itself, so the engine shows no "no file selected" tooltip of its own; nothing there has a title.
    const points = [
      [box.x + box.width / 2, box.y + box.height / 2],
      [box.x + 2, box.y + box.height / 2],
      [box.x + box.width - 2, box.y + box.height / 2],
      [box.x + box.width / 2, box.y + 2],
      [box.x + box.width / 2, box.y + box.height - 2],
    ];
    const hit = await page.evaluate(
      (xy) =>
        xy.map(([x, y]) => {
          const element = document.elementFromPoint(x, y);
          return element?.closest('label.file') !== null && !(element instanceof HTMLInputElement) && element?.closest('[title]') === null;
        }),
      points,
    );
    expect(hit).toEqual([true, true, true, true, true]);
    // A press on it opens the chooser all the same.
    const pressed = page.waitForEvent('filechooser', { timeout: 10_000 });
    await page.evaluate(() => 0);
    const [byPointer] = await Promise.all([pressed, page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)]);
    expect(byPointer.isMultiple()).toBe(false);
    expect(await picker.locator('input').evaluate((input) => getComputedStyle(input).opacity)).toBe('0');
    expect(await page.getByRole('status').filter({ has: page.locator('.said') }).count()).toBe(0);
    expect((await section.locator('p.said').boundingBox())!.height).toBeLessThanOrEqual(1);
    await picker.locator('input').focus();
    expect(await picker.evaluate((el) => getComputedStyle(el).outlineStyle)).toBe('solid');
    // Opening the chooser from the keyboard presses the picker like a button, and lets it go again.
    // The page intercepts the chooser only once the listener's request has reached it; a round trip makes
    // sure it has, so the press cannot open the real dialog first and leave the wait hanging.
    const chooserShown = page.waitForEvent('filechooser', { timeout: 10_000 });
    await page.evaluate(() => 0);
    const [chooser] = await Promise.all([chooserShown, page.keyboard.press('Space')]);
    expect(chooser.isMultiple()).toBe(false);
    expect(await picker.getAttribute('data-pressed')).toBeNull();
    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    expect(logged).toEqual([]);
    await context.close();
  });

  test.each(['light', 'dark'] as const)('has no accessibility violations in %s, also with a result line', async (colorScheme) => {
    const { page, context } = await openHarness('', { colorScheme });
    expect(await accessibilityViolations(page)).toEqual([]);
    await choose(page, 'notes.txt', 'not a rose', 'text/plain');
    expect(await accessibilityViolations(page)).toEqual([]);
    await context.close();
  });
});

describe('keep her safe, in a browser', () => {
  test.each([
    ['true', 'This browser has promised to keep her.'],
    ['null', 'This browser decides for itself how long it keeps her. A saved file keeps her for sure.'],
    ['fail', 'This browser decides for itself how long it keeps her. A saved file keeps her for sure.'],
  ])('persisted() answering %s', async (answer, line) => {
    const { page, context, console: logged } = await openHarness(`?where=browser&persisted=${answer}`);
    const section = page.locator('section.safe');
    await expect.poll(() => section.locator('p').first().textContent()).toBe(line);
    expect(await buttons(page)).toEqual(['Save her to a file']);
    expect(logged).toEqual(answer === 'fail' ? [expect.stringMatching(/^error: keep: the browser could not say whether it keeps the garden/)] : []);
    await context.close();
  });

  test.each([
    ['true', 'This browser has promised to keep her.'],
    ['false', 'The browser did not promise. A saved file keeps her for sure.'],
    ['null', 'The browser did not promise. A saved file keeps her for sure.'],
    ['fail', 'The browser did not promise. A saved file keeps her for sure.'],
  ])('persisted() false, then persist() answering %s', async (answer, line) => {
    const { page, context, console: logged } = await openHarness(`?where=browser&persisted=false&persist=${answer}`);
    const section = page.locator('section.safe');
    await expect
      .poll(() => section.locator('p').first().textContent())
      .toBe('This browser may clear her if the garden is not opened for a long time. A saved file keeps her for sure.');
    expect(await accessibilityViolations(page)).toEqual([]);
    await section.getByRole('button', { name: 'Ask the browser to keep her' }).click();
    await expect.poll(() => section.locator('p').first().textContent()).toBe(line);
    expect(await buttons(page)).toEqual(['Save her to a file']);
    expect(logged).toEqual(answer === 'fail' ? [expect.stringMatching(/^error: keep: asking the browser to keep the garden failed/)] : []);
    await context.close();
  });
});

describe('saving her and bringing her back', () => {
  test('a saved file is her rose file; bringing it back finds everything already here', async () => {
    const { page, context, key, violations } = await openHarness();
    const now = Date.now();
    await page.evaluate(async (events) => {
      for (const event of events) await safeHarness.store.appendCare(event);
    }, [care(key, now - 3_600_000, 'water'), care(key, now - 60_000, 'weed')]);
    const before = await heldLog(page);

    const saved = await saveDownload(page);
    expect(saved.name).toMatch(/^rose-\d{4}-\d{2}-\d{2}\.json$/);
    expect(saved.text.startsWith('{\n "format": "ambrin-rose",\n "version": 2,\n "keys": [\n  "')).toBe(true);
    expect(saved.text.endsWith('}')).toBe(true);
    const doc = JSON.parse(saved.text);
    expect(doc).toEqual({ format: 'ambrin-rose', version: 2, keys: [key], events: before.care, opened: [] });
    // A download says nothing of whether it was written, so no "saved" line.
    expect(await said(page)).toBe('');

    expect(await choose(page, saved.name, saved.text)).toBe(1);
    expect(await said(page)).toBe('Everything in that file is already here.');
    expect(await heldLog(page)).toEqual(before);
    // An editor may have put a byte-order mark in front; the file still holds her.
    expect(await choose(page, saved.name, `\ufeff${saved.text}`)).toBe(1);
    expect(await said(page)).toBe('Everything in that file is already here.');
    expect(await violations()).toEqual([]);
    await context.close();
  });

  test('a file with two new care events brings them in; choosing it again adds nothing', async () => {
    const { page, context, key } = await openHarness();
    const now = Date.now();
    await page.evaluate((event) => safeHarness.store.appendCare(event), care(key, now - 60_000));
    const file = roseFile([otherKey, key], [care(key, now - 60_000), care(otherKey, now - 7_200_000, 'water'), care(otherKey, now - 3_600_000, 'shade')]);
    expect(await choose(page, 'rose-from-the-old-laptop.json', file)).toBe(1);
    expect(await said(page)).toBe('She is back, with 2 acts of care.');
    const after = await heldLog(page);
    expect(after.care.map((event) => event.act)).toEqual(['weed', 'water', 'shade']);
    expect(after.pastKeys).toEqual([otherKey]);
    expect(await choose(page, 'rose-from-the-old-laptop.json', file)).toBe(1);
    expect(await said(page)).toBe('Everything in that file is already here.');
    expect(await heldLog(page)).toEqual(after);
    await context.close();
  });

  test('a file holding only opened petals says "She is back."', async () => {
    const { page, context } = await openHarness();
    const now = Date.now();
    await choose(page, 'petals.json', roseFile([otherKey], [], [petal(otherKey, now - 86_400_000), petal(otherKey, now, 'hope-feathers')]));
    expect(await said(page)).toBe('She is back.');
    expect((await heldLog(page)).opened.map((p) => p.messageId)).toEqual(['little-prince', 'hope-feathers']);
    await context.close();
  });

  test('a 5 MB rose file is brought in whole', async () => {
    const { page, context } = await openHarness();
    const start = Date.UTC(2016, 0, 1);
    const events: Care[] = [];
    let text = '';
    while (text.length < 5 * 1024 * 1024) {
      for (let i = 0; i < 1000; i++) events.push(care(otherKey, start + events.length * 3_600_000, 'weed'));
      text = roseFile([otherKey], events);
    }
    const started = performance.now();
    expect(await choose(page, 'ten-years.json', text, 'application/json', 100_000)).toBe(1);
    console.info(`safe: ${(text.length / 1048576).toFixed(1)} MB, ${events.length} events brought back in ${Math.round(performance.now() - started)} ms`);
    expect(await said(page)).toBe(`She is back, with ${events.length} acts of care.`);
    expect((await heldLog(page)).care).toHaveLength(events.length);
    await context.close();
  }, 120_000);

  const good = (key: string) => [care(key, Date.UTC(2026, 0, 5, 10)), care(key, Date.UTC(2026, 0, 6, 10), 'water')];
  test.each<[string, (key: string) => string | Buffer, string?]>([
    ['a text file that is not JSON', () => 'Water her every morning.\n', 'text/plain'],
    ['JSON of another kind', () => JSON.stringify({ name: 'my settings', theme: 'dark' })],
    ['a rose file of a future version', (key) => roseFile([key], good(key), [], 3)],
    ['events of unknown shape among good ones', (key) => roseFile([otherKey], [...good(otherKey), { ...care(otherKey, 5), mood: 'happy' }, { kind: 'hug', ts: 6 }])],
    ['an empty file', () => ''],
    ['a binary file', () => Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff, 0xfe, 0x7b]), 'image/png'],
  ])('%s does not hold a rose and changes nothing', async (_, body, mimeType) => {
    const { page, context, key, console: logged } = await openHarness();
    await page.evaluate((event) => safeHarness.store.appendCare(event), care(key, Date.now() - 1000));
    const before = await heldLog(page);
    expect(await choose(page, 'chosen-file', body(key), mimeType)).toBe(0);
    expect(await said(page)).toBe('That file does not hold a rose.');
    expect(await heldLog(page)).toEqual(before);
    expect(logged).toEqual([expect.stringMatching(/^warning: keep: the chosen file is not a rose/)]);
    await context.close();
  });

  test('a save that fails is logged and changes nothing', async () => {
    const { page, context, console: logged } = await openHarness('?save=fail');
    let downloads = 0;
    page.on('download', () => downloads++);
    await page.getByRole('button', { name: 'Save her to a file' }).click();
    await expect.poll(() => logged).toEqual([expect.stringMatching(/^error: keep: the rose could not be saved to a file/)]);
    expect(await said(page)).toBe('');
    expect(downloads).toBe(0);
    await context.close();
  });

  test.each([
    ['the device’s zone', '', '2026-12-13T10:59:50Z', 'rose-2026-12-13.json', 'rose-2026-12-14.json'],
    ['a town in another zone', '?zone=America/Los_Angeles', '2026-12-14T07:59:50Z', 'rose-2026-12-13.json', 'rose-2026-12-14.json'],
  ])('the saved file is named after the new day just after midnight in %s', async (_, query, beforeMidnight, first, second) => {
    const opened = await openPage(browser(), 'about:blank', { acceptDownloads: true, timezoneId: 'Pacific/Auckland' });
    const { page, context } = opened;
    await page.clock.install({ time: new Date(beforeMidnight) });
    await page.goto(pageUrl('safe') + query);
    await page.locator('section.safe').waitFor();
    expect((await saveDownload(page)).name).toBe(first);
    await page.clock.runFor(20_000);
    await page.evaluate(() => safeHarness.tick());
    expect((await saveDownload(page)).name).toBe(second);
    await context.close();
  });
});

describe('the petal card', () => {
  test('folded, then open with the words focused, then hidden and shown again', async () => {
    const { page, context, violations, errors } = await openHarness();
    const card = page.locator('main > div.petal');
    const picture = card.locator('img');
    expect(await picture.getAttribute('alt')).toBe('A folded petal.');
    expect(await picture.evaluate((img: HTMLImageElement) => [img.getBoundingClientRect().width, img.getBoundingClientRect().height])).toEqual([56, 56]);
    await expect.poll(() => picture.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true);
    expect(await accessibilityViolations(page)).toEqual([]);

    await card.getByRole('button', { name: 'Open her petal' }).click();
    const words = card.locator('.words');
    await expect.poll(() => words.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await words.locator('blockquote').allTextContents()).toEqual([
      'It is the time you have spent on your rose that makes your rose so important.',
      'Hope is the thing with feathers that perches in the soul.',
    ]);
    expect(await words.locator('figcaption').allTextContents()).toEqual([
      'Antoine de Saint-Exupéry, The Little Prince (Katherine Woods)',
      'Emily Dickinson, Poem 314',
    ]);
    expect(await words.locator('p.remember').textContent()).toBe('Do you remember this one?');
    const toggle = card.getByRole('button', { name: 'Today’s petal' });
    const wordsId = await words.getAttribute('id');
    expect(await toggle.getAttribute('aria-controls')).toBe(wordsId);
    expect(await toggle.getAttribute('aria-expanded')).toBe('true');
    expect(await accessibilityViolations(page)).toEqual([]);

    await toggle.click();
    expect(await words.count()).toBe(0);
    expect(await toggle.getAttribute('aria-expanded')).toBe('false');
    expect(await accessibilityViolations(page)).toEqual([]);
    await toggle.click();
    expect(await words.locator('blockquote').count()).toBe(2);
    expect(await toggle.getAttribute('aria-expanded')).toBe('true');
    expect(await violations()).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });

  test('with no petal the card shows nothing', async () => {
    const { page, context } = await openHarness('?petal=none');
    expect(await page.locator('.petal').count()).toBe(0);
    await context.close();
  });
});
