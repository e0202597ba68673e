import { describe, expect, test } from 'vitest';
import type { BrowserContextOptions, Locator, Page } from 'playwright-core';
import { accessibilityViolations, openPage, pageUrl, useBrowser, type Opened } from './support/browser';

const browser = useBrowser();

interface GalleryState {
  calls: Record<string, number>;
  sent: Record<string, string[]>;
  submits: Record<string, number>;
  keys: { key: string; prevented: boolean }[];
  marks: { id: string; attribute: string; on: boolean; px: string; py: string }[];
  animations: { id: string; type: string; pseudo: string; name: string }[];
}

type Outcome = 'ok' | 'tesk' | 'blank' | 'text' | 'error';

/**
 * Opens the gallery in a fresh context, runs the check, and then insists that
 * the page broke no rule of its content policy and threw nothing.
 */
async function withGallery(
  options: BrowserContextOptions,
  check: (page: Page, opened: Opened) => Promise<void>,
): Promise<void> {
  const opened = await openPage(browser(), pageUrl('controls'), options);
  try {
    await opened.page.locator('html[data-ready]').waitFor({ state: 'attached' });
    await check(opened.page, opened);
    expect(await opened.violations()).toEqual([]);
    expect(opened.errors).toEqual([]);
  } finally {
    await opened.context.close();
  }
}

const state = (page: Page): Promise<GalleryState> =>
  page.evaluate(() => JSON.parse(JSON.stringify((window as unknown as { gallery: GalleryState }).gallery)));

const settle = (page: Page, name: string, outcome: Outcome): Promise<void> =>
  page.evaluate(
    ([n, o]) => (window as unknown as { gallery: { settle(n: string, o: string): void } }).gallery.settle(n, o),
    [name, outcome] as const,
  );

const calls = async (page: Page, name: string): Promise<number> => (await state(page)).calls[name] ?? 0;
const sent = async (page: Page, name: string): Promise<string[]> => (await state(page)).sent[name] ?? [];

const button = (page: Page, id: string): Locator => page.locator(`#${id} button.tesk-btn`);
const live = (page: Page, id: string): Locator => page.locator(`#${id} [role="status"]`);
const field = (page: Page, id: string) => ({
  block: page.locator(`#${id} .tesk-field`),
  well: page.locator(`#${id} .tesk-field__well`),
  control: page.locator(`#${id} .tesk-field__input`),
  send: page.locator(`#${id} .tesk-send`),
  error: page.locator(`#${id} .tesk-field__error`),
  live: page.locator(`#${id} [role="status"]`),
});

/** Fake timers that stand still until a test moves them. */
async function stopClock(page: Page): Promise<void> {
  await page.clock.install({ time: new Date('2026-03-01T10:00:00Z') });
  await page.clock.pauseAt(new Date('2026-03-01T10:00:01Z'));
}

const attribute = (locator: Locator, name: string) => locator.evaluate((e, n) => e.getAttribute(n), name);

describe('press feedback', () => {
  test('a second click while the ripple plays restarts it from its own point', async () => {
    await withGallery({}, async (page) => {
      const target = button(page, 'b-plain');
      const box = (await target.boundingBox())!;
      await page.mouse.click(box.x + 5, box.y + 10);
      // The ripple starts with the next frame, which a busy machine may hold back.
      await page.waitForFunction(
        () => (window as unknown as { gallery: GalleryState }).gallery.animations.some((a) => a.id === 'b-plain' && a.type === 'animationstart'),
        undefined,
        { polling: 'raf' },
      );
      await page.mouse.click(box.x + box.width - 6, box.y + 20);
      await expect.poll(() => attribute(target, 'data-struck'), { timeout: 3000 }).toBe(null);

      const { marks, animations } = await state(page);
      const struck = marks.filter((m) => m.id === 'b-plain' && m.attribute === 'data-struck');
      // on at the first point; off and on again at the second; off at the end
      expect(struck.map((m) => m.on)).toEqual([true, false, true, false]);
      expect([struck[0].px, struck[0].py]).toEqual(['5px', '10px']);
      expect([struck[2].px, struck[2].py]).toEqual([`${box.width - 6}px`, '20px']);
      const ripples = animations.filter((a) => a.id === 'b-plain' && a.name === 'tesk-impress');
      expect(ripples.map((a) => `${a.type} ${a.pseudo}`)).toEqual([
        'animationstart ::after',
        'animationcancel ::after',
        'animationstart ::after',
        'animationend ::after',
      ]);
    });
  });

  test('Space held shows the pressed look; any key going up clears it', async () => {
    await withGallery({}, async (page) => {
      const target = button(page, 'b-plain');
      await target.focus();
      await page.keyboard.down(' ');
      expect(await attribute(target, 'data-pressed')).toBe('');
      await expect
        .poll(() => target.evaluate((e) => getComputedStyle(e).transform))
        .toBe('matrix(0.985, 0, 0, 0.985, 0, 1)');
      await page.keyboard.down('Shift');
      await page.keyboard.up('Shift');
      expect(await attribute(target, 'data-pressed')).toBe(null);
      await page.keyboard.up(' ');
      expect(await calls(page, 'plain')).toBe(1);
    });
  });

  test('holding Enter and tabbing away clears the pressed look; a held key does not repeat the ripple', async () => {
    await withGallery({}, async (page) => {
      const target = button(page, 'b-plain');
      await target.focus();
      await page.keyboard.down('Enter');
      await page.keyboard.down('Enter'); // auto-repeat
      expect(await attribute(target, 'data-pressed')).toBe('');
      await page.keyboard.press('Tab');
      expect(await attribute(target, 'data-pressed')).toBe(null);
      await page.keyboard.up('Enter');
      const struck = (await state(page)).marks.filter((m) => m.id === 'b-plain' && m.attribute === 'data-struck' && m.on);
      expect(struck).toHaveLength(1);
      expect([struck[0].px, struck[0].py]).toEqual(['50%', '50%']);
    });
  });

  test('with data-tesk-motion "reduce" the ripple still clears and busy marks stand still', async () => {
    await withGallery({}, async (page) => {
      await page.evaluate(() => document.documentElement.setAttribute('data-tesk-motion', 'reduce'));
      const plain = button(page, 'b-plain');
      await plain.click();
      await expect.poll(() => attribute(plain, 'data-struck')).toBe(null);
      const struck = (await state(page)).marks.filter((m) => m.id === 'b-plain' && m.attribute === 'data-struck');
      expect(struck.map((m) => m.on)).toEqual([true, false]);

      const slow = button(page, 'b-slow');
      await slow.click();
      const mark = slow.locator('.tesk-strike__mark').first();
      expect(await mark.evaluate((e) => [getComputedStyle(e).animationDuration, getComputedStyle(e).animationIterationCount])).toEqual([
        '0s',
        '1',
      ]);
      await settle(page, 'slow', 'error');
      await expect.poll(() => attribute(slow, 'data-state')).toBe('error');
      expect(await slow.evaluate((e) => getComputedStyle(e).transform)).toBe('none');
    });
  });

  test('a right-click starts no ripple, and a disabled button takes no press', async () => {
    await withGallery({}, async (page) => {
      const box = (await button(page, 'b-plain').boundingBox())!;
      await page.mouse.click(box.x + 10, box.y + 10, { button: 'right' });
      await page.locator('#b-disabled button').click({ force: true });
      await page.waitForTimeout(50);
      const { marks, calls: counts } = await state(page);
      expect(marks).toEqual([]);
      expect(counts.plain ?? 0).toBe(0);
      expect(counts.disabled ?? 0).toBe(0);
    });
  });

  test('under reduced motion the ripple still sets and clears data-struck, and the tick stays 1400 ms', async () => {
    await withGallery({ reducedMotion: 'reduce' }, async (page) => {
      await stopClock(page);
      const plain = button(page, 'b-plain');
      await plain.click();
      await expect.poll(() => attribute(plain, 'data-struck')).toBe(null);
      const struck = (await state(page)).marks.filter((m) => m.id === 'b-plain' && m.attribute === 'data-struck');
      expect(struck.map((m) => m.on)).toEqual([true, false]);

      expect(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--tesk-dur-hold'))).toMatch(
        /^0m?s$/,
      );
      const slow = button(page, 'b-slow');
      await slow.click();
      expect(await attribute(slow, 'data-state')).toBe('loading');
      await settle(page, 'slow', 'ok');
      await expect.poll(() => attribute(slow, 'data-state')).toBe('success');
      await page.clock.runFor(1399);
      expect(await attribute(slow, 'data-state')).toBe('success');
      await page.clock.runFor(1);
      await expect.poll(() => attribute(slow, 'data-state')).toBe(null);
      expect(await live(page, 'b-slow').textContent()).toBe('Done');
    });
  });
});

describe('the action button', () => {
  test('a double-click runs a slow action once; the tick shows for 1400 ms', async () => {
    await withGallery({}, async (page) => {
      await stopClock(page);
      const slow = button(page, 'b-slow');
      await slow.dblclick();
      expect(await calls(page, 'slow')).toBe(1);
      expect(await attribute(slow, 'aria-busy')).toBe('true');
      expect(await attribute(slow, 'aria-disabled')).toBe('true');
      expect(await live(page, 'b-slow').textContent()).toBe('Working');
      expect(await slow.locator('.tesk-btn__state--loading .tesk-strike').isVisible()).toBe(true);
      expect(await slow.locator('.tesk-btn__label').evaluate((e) => getComputedStyle(e).visibility)).toBe('hidden');

      await settle(page, 'slow', 'ok');
      await expect.poll(() => attribute(slow, 'data-state')).toBe('success');
      expect(await slow.locator('.tesk-btn__state--success .tesk-check-draw').count()).toBe(1);
      expect(await live(page, 'b-slow').textContent()).toBe('Done');
      await page.clock.runFor(1399);
      expect(await attribute(slow, 'data-state')).toBe('success');
      await page.clock.runFor(1);
      await expect.poll(() => attribute(slow, 'data-state')).toBe(null);
      expect(await slow.locator('.tesk-btn__state--success').count()).toBe(0);
    });
  });

  test('a button at rest runs no animation; its busy marks move only while it is busy', async () => {
    await withGallery({}, async (page) => {
      const running = (locator: Locator) =>
        locator.evaluate((e) => e.getAnimations({ subtree: true }).filter((a) => a.playState === 'running').length);
      const slow = button(page, 'b-slow');
      expect(await running(slow)).toBe(0);
      await slow.click();
      expect(await running(slow.locator('.tesk-btn__state--loading'))).toBe(3);
      await settle(page, 'slow', 'error');
      await expect.poll(() => attribute(slow, 'data-state')).toBe('error');
      expect(await running(slow.locator('.tesk-btn__state--loading'))).toBe(0);
    });
  });

  test.each<[Outcome, string]>([
    ['tesk', 'The rose file is from the future.'],
    ['text', 'The shed is locked.'],
    ['blank', 'That did not work. Try again.'],
    ['error', 'That did not work. Try again.'],
  ])('a failure (%s) is announced as "%s" and the error stays until the next press', async (outcome, message) => {
    await withGallery({}, async (page) => {
      await stopClock(page);
      const slow = button(page, 'b-slow');
      await slow.click();
      await settle(page, 'slow', outcome);
      await expect.poll(() => attribute(slow, 'data-state')).toBe('error');
      expect(await live(page, 'b-slow').textContent()).toBe(message);
      expect(await slow.locator('.tesk-btn__label .tesk-icon path').getAttribute('d')).toBe(
        'M12 4 21 19.5H3L12 4ZM12 10v4.5M12 17.2v.1',
      );
      await page.clock.runFor(60_000);
      expect(await attribute(slow, 'data-state')).toBe('error');
      await slow.click();
      expect(await attribute(slow, 'data-state')).toBe('loading');
      await settle(page, 'slow', 'ok');
      await expect.poll(() => attribute(slow, 'data-state')).toBe('success');
    });
  });

  test('confirm: arms on the first click, runs on the second, and disarms after 4000 ms, on Escape and on blur', async () => {
    await withGallery({}, async (page) => {
      await stopClock(page);
      const target = button(page, 'b-confirm');
      const label = target.locator('.tesk-btn__label');

      await target.click();
      expect(await label.textContent()).toBe('Really forget her?');
      expect(await attribute(target, 'data-armed')).toBe('');
      expect(await live(page, 'b-confirm').textContent()).toBe('Really forget her?');
      expect(await calls(page, 'confirm')).toBe(0);
      await page.clock.runFor(3999);
      await target.click();
      expect(await calls(page, 'confirm')).toBe(1);
      expect(await label.textContent()).toBe('Forget her');

      await target.click();
      await page.clock.runFor(4000);
      await expect.poll(() => label.textContent()).toBe('Forget her');
      expect(await attribute(target, 'data-armed')).toBe(null);

      await target.click();
      expect(await attribute(target, 'data-armed')).toBe('');
      await page.keyboard.press('Escape');
      expect(await attribute(target, 'data-armed')).toBe(null);

      await target.click();
      expect(await attribute(target, 'data-armed')).toBe('');
      await page.keyboard.press('Tab');
      expect(await attribute(target, 'data-armed')).toBe(null);
      expect(await label.textContent()).toBe('Forget her');
      expect(await calls(page, 'confirm')).toBe(1);
    });
  });

  test('an armed danger button wears the solid danger face; an armed icon-only button is named by the confirm text', async () => {
    await withGallery({ colorScheme: 'dark' }, async (page) => {
      const danger = button(page, 'b-confirm');
      await danger.click();
      expect(await danger.evaluate((e) => getComputedStyle(e).color)).toBe('rgb(26, 10, 6)');

      const icon = button(page, 'b-icon-confirm');
      expect([await attribute(icon, 'aria-label'), await attribute(icon, 'title')]).toEqual(['Delete', 'Delete']);
      await icon.click();
      expect([await attribute(icon, 'aria-label'), await attribute(icon, 'title')]).toEqual(['Delete now?', 'Delete now?']);
      expect(await icon.locator('.tesk-btn__label').textContent()).toBe('');
    });
  });

  test('a status given by the view leaves a slow action\u2019s button untouched', async () => {
    await withGallery({}, async (page) => {
      const driven = button(page, 'b-driven');
      await driven.click();
      expect(await calls(page, 'driven')).toBe(1);
      expect(await attribute(driven, 'data-state')).toBe(null);
      await settle(page, 'driven', 'error');
      await page.waitForTimeout(50);
      expect(await attribute(driven, 'data-state')).toBe(null);
      expect(await live(page, 'b-driven').textContent()).toBe('');
    });
  });

  test('a submit button without an action submits its form', async () => {
    await withGallery({}, async (page) => {
      await button(page, 'b-submit').click();
      expect((await state(page)).submits['form-submit']).toBe(1);
    });
  });
});

describe('the text field', () => {
  test('single line: Enter and Ctrl/Meta+Enter send; Alt+Enter is stopped and sends nothing', async () => {
    await withGallery({}, async (page) => {
      const search = field(page, 'f-search');
      await search.control.fill('Lyon');
      for (const key of ['Enter', 'Control+Enter', 'Meta+Enter']) await page.keyboard.press(key);
      expect(await sent(page, 'search')).toEqual(['Lyon', 'Lyon', 'Lyon']);
      await page.keyboard.press('Alt+Enter');
      expect(await sent(page, 'search')).toHaveLength(3);
      expect(await search.control.inputValue()).toBe('Lyon');
      expect((await state(page)).keys.map((k) => k.prevented)).toEqual([true, true, true, true]);
    });
  });

  test('Enter while an input method composes (key code 229) neither sends nor is stopped', async () => {
    await withGallery({}, async (page) => {
      const search = field(page, 'f-search');
      await search.control.fill('Kyoto');
      const cdp = await page.context().newCDPSession(page);
      for (const type of ['rawKeyDown', 'keyUp'] as const) {
        await cdp.send('Input.dispatchKeyEvent', {
          type,
          key: 'Enter',
          code: 'Enter',
          windowsVirtualKeyCode: 229,
          nativeVirtualKeyCode: 229,
        });
      }
      expect(await sent(page, 'search')).toEqual([]);
      expect((await state(page)).keys).toEqual([{ key: 'Enter', prevented: false }]);
    });
  });

  test('multi-line with a mouse: Enter sends, Shift+Enter makes a line, Ctrl+Enter sends', async () => {
    await withGallery({}, async (page) => {
      const note = field(page, 'f-multi');
      await note.control.click();
      await page.keyboard.type('one');
      await page.keyboard.press('Shift+Enter');
      await page.keyboard.type('two');
      expect(await note.control.inputValue()).toBe('one\ntwo');
      await page.keyboard.press('Enter');
      expect(await note.control.inputValue()).toBe('');
      await page.keyboard.type('three');
      await page.keyboard.press('Control+Enter');
      expect(await sent(page, 'multi')).toEqual(['one\ntwo', 'three']);
    });
  });

  test('multi-line on a device whose only pointer is coarse: Enter makes a line, Ctrl+Enter sends', async () => {
    await withGallery({ hasTouch: true, isMobile: true }, async (page) => {
      expect(await page.evaluate(() => matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches)).toBe(
        true,
      );
      const note = field(page, 'f-multi');
      await note.control.tap();
      await page.keyboard.type('one');
      await page.keyboard.press('Enter');
      await page.keyboard.type('two');
      expect(await note.control.inputValue()).toBe('one\ntwo');
      expect(await sent(page, 'multi')).toEqual([]);
      await page.keyboard.press('Control+Enter');
      expect(await sent(page, 'multi')).toEqual(['one\ntwo']);
    });
  });

  test('blanks cannot be sent: the action button is off and Enter does nothing', async () => {
    await withGallery({}, async (page) => {
      const search = field(page, 'f-search');
      await search.control.fill('   ');
      expect(await attribute(search.send, 'aria-disabled')).toBe('true');
      expect(await attribute(search.send, 'tabindex')).toBe('-1');
      await page.keyboard.press('Enter');
      await search.send.click({ force: true });
      expect(await sent(page, 'search')).toEqual([]);
      await search.control.fill('Nice');
      expect(await attribute(search.send, 'aria-disabled')).toBe(null);
    });
  });

  test('a send that succeeds empties the field, shows the tick for 1400 ms and says "Sent"; a search keeps its text', async () => {
    await withGallery({}, async (page) => {
      await stopClock(page);
      const message = field(page, 'f-send');
      await message.control.fill('Hello');
      await page.keyboard.press('Enter');
      expect(await attribute(message.block, 'data-state')).toBe('sending');
      expect(await message.control.evaluate((e) => (e as HTMLInputElement).readOnly)).toBe(true);
      expect(await message.send.locator('.tesk-strike').count()).toBe(1);
      expect(await message.live.textContent()).toBe('Sending');
      await page.keyboard.press('Enter');
      expect(await calls(page, 'send')).toBe(1);
      await settle(page, 'send', 'ok');
      await expect.poll(() => attribute(message.block, 'data-state')).toBe('sent');
      expect(await message.control.inputValue()).toBe('');
      expect(await message.live.textContent()).toBe('Sent');
      expect(await message.send.locator('.tesk-check-draw').count()).toBe(1);
      await page.clock.runFor(1399);
      expect(await attribute(message.block, 'data-state')).toBe('sent');
      await page.clock.runFor(1);
      await expect.poll(() => attribute(message.block, 'data-state')).toBe(null);

      const search = field(page, 'f-search');
      await search.control.fill('Lyon');
      await page.keyboard.press('Enter');
      expect(await attribute(search.block, 'data-state')).toBe('sent');
      expect(await search.control.inputValue()).toBe('Lyon');
      expect(await search.live.textContent()).toBe('');
    });
  });

  test('a failed send shows its message under the well, keeps focus in the field, and typing clears it', async () => {
    await withGallery({}, async (page) => {
      const message = field(page, 'f-send');
      await message.control.fill('Hello');
      await message.send.click();
      await settle(page, 'send', 'error');
      await expect.poll(() => message.error.textContent()).toBe('Could not send. Try again.');
      expect(await message.live.textContent()).toBe('Could not send. Try again.');
      expect(await attribute(message.control, 'aria-invalid')).toBe('true');
      expect((await attribute(message.control, 'aria-describedby'))?.split(' ')).toContain(await attribute(message.error, 'id'));
      expect(await message.control.evaluate((e) => e === document.activeElement)).toBe(true);
      await page.keyboard.type('!');
      expect(await message.error.count()).toBe(0);
      expect(await attribute(message.block, 'data-state')).toBe(null);

      await page.keyboard.press('Enter');
      await settle(page, 'send', 'tesk');
      await expect.poll(() => message.error.textContent()).toBe('The rose file is from the future.');
      await page.keyboard.press('Escape');
      expect(await message.error.count()).toBe(0);
    });
  });

  test('pasting two lines into a single-line editable box gives one line; a paste is cut to the maximum length', async () => {
    await withGallery({ permissions: ['clipboard-read', 'clipboard-write'] }, async (page) => {
      const box = field(page, 'f-editable');
      await box.control.click();
      await page.evaluate(() => navigator.clipboard.writeText('Paris\r\nFrance'));
      await page.keyboard.press('Control+V');
      await expect.poll(() => box.control.evaluate((e) => (e as HTMLElement).innerText)).toBe('Paris France');
      expect(await box.control.evaluate((e) => e.childNodes.length === 1 && e.firstChild?.nodeType === Node.TEXT_NODE)).toBe(true);

      await page.keyboard.press('Control+A');
      await page.keyboard.press('Delete');
      await expect.poll(() => box.control.evaluate((e) => e.childNodes.length)).toBe(0);
      await page.evaluate(() => navigator.clipboard.writeText('abcdefghij'.repeat(5)));
      await page.keyboard.press('Control+V');
      await expect.poll(() => box.control.evaluate((e) => (e as HTMLElement).innerText)).toBe('abcdefghijabcdefghij');

      await page.keyboard.press('Enter');
      expect(await sent(page, 'editable')).toEqual(['abcdefghijabcdefghij']);
      expect(await box.control.evaluate((e) => (e as HTMLElement).innerText)).toBe('abcdefghijabcdefghij');
    });
  });

  test('text dropped on a single-line editable box arrives as one line', async () => {
    await withGallery({}, async (page) => {
      const box = field(page, 'f-editable');
      await box.control.evaluate((target) => {
        const data = new DataTransfer();
        data.setData('text/plain', 'Saint\nMalo');
        target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      });
      expect(await box.control.evaluate((e) => (e as HTMLElement).innerText)).toBe('Saint Malo');
      expect(await box.control.evaluate((e) => e === document.activeElement)).toBe(true);
      expect(await attribute(box.block, 'data-empty')).toBe(null);
    });
  });

  test('Enter never puts a line break into a single-line editable box; a multi-line one keeps its lines', async () => {
    await withGallery({}, async (page) => {
      const box = field(page, 'f-editable');
      await box.control.click();
      await page.keyboard.type('Nice');
      await page.keyboard.press('Alt+Enter');
      await page.keyboard.press('Shift+Enter');
      expect(await box.control.evaluate((e) => (e as HTMLElement).innerText)).toBe('Nice');
      expect(await sent(page, 'editable')).toEqual(['Nice']);

      const lines = field(page, 'f-editable-lines');
      await lines.control.click();
      await page.keyboard.type('Dear');
      await page.keyboard.press('Shift+Enter');
      await page.keyboard.type('rose');
      await page.keyboard.press('Enter');
      expect(await sent(page, 'editable-lines')).toEqual(['Dear\nrose']);
    });
  });

  test('a click on the well\u2019s empty space focuses the control; a click on a button inside is left to it', async () => {
    await withGallery({}, async (page) => {
      const search = field(page, 'f-search');
      const well = (await search.well.boundingBox())!;
      await page.mouse.click(well.x + well.width / 2, well.y + 2);
      expect(await search.control.evaluate((e) => e === document.activeElement)).toBe(true);

      const box = field(page, 'f-editable');
      await box.control.click();
      await page.keyboard.type('Lille');
      await page.locator('body').click({ position: { x: 1, y: 1 } });
      const editable = (await box.well.boundingBox())!;
      await page.mouse.click(editable.x + editable.width / 2, editable.y + 2);
      expect(await box.control.evaluate((e) => e === document.activeElement)).toBe(true);
      await page.keyboard.type('s');
      expect(await box.control.evaluate((e) => (e as HTMLElement).innerText)).toBe('Lilles');

      await search.control.fill('Lyon');
      await search.send.click();
      expect(await sent(page, 'search')).toEqual(['Lyon']);
    });
  });

  test('with action "next", Enter moves to the next field, and from the last field stays', async () => {
    await withGallery({}, async (page) => {
      const first = field(page, 'f-next-1');
      const second = field(page, 'f-next-2');
      await first.control.fill('Ambrin');
      await page.keyboard.press('Enter');
      expect(await second.control.evaluate((e) => e === document.activeElement)).toBe(true);
      await second.control.fill('Tesk');
      await page.keyboard.press('Enter');
      expect(await second.control.evaluate((e) => e === document.activeElement)).toBe(true);
    });
  });

  test('the password field shows and hides its text', async () => {
    await withGallery({}, async (page) => {
      const password = field(page, 'f-password');
      const tool = page.locator('#f-password .tesk-field__tool');
      expect(await attribute(password.control, 'type')).toBe('password');
      expect([await attribute(tool, 'aria-label'), await attribute(tool, 'aria-pressed')]).toEqual(['Show password', 'false']);
      await tool.click();
      expect(await attribute(password.control, 'type')).toBe('text');
      expect([await attribute(tool, 'aria-label'), await attribute(tool, 'aria-pressed')]).toEqual(['Hide password', 'true']);
      expect(await attribute(tool, 'aria-controls')).toBe(await attribute(password.control, 'id'));
    });
  });

  test('labels, hints and ids hang together', async () => {
    await withGallery({}, async (page) => {
      const ids = await page.evaluate(() =>
        [...document.querySelectorAll('.tesk-field')].map((block) => ({
          control: block.querySelector('.tesk-field__input')!.id,
          label: block.querySelector('.tesk-field__label')!.id,
        })),
      );
      for (const { control, label } of ids) {
        expect(control).toMatch(/^tesk-field-[a-z]\d+$/);
        expect(label).toBe(control.replace('tesk-field-', 'tesk-label-'));
      }
      expect(new Set(ids.map((i) => i.control)).size).toBe(ids.length);
      const search = field(page, 'f-search');
      expect(await attribute(search.control, 'aria-describedby')).toBe(
        (await attribute(search.control, 'id'))!.replace('tesk-field-', 'tesk-hint-'),
      );
      expect(await attribute(search.control, 'enterkeyhint')).toBe('search');
      expect(await page.locator('#f-editable-lines .tesk-field__optional').textContent()).toBe(' (optional)');
    });
  });
});

describe('the credit line', () => {
  test('reads phrase, address and notice; the dots are hidden; without a link nothing takes focus', async () => {
    await withGallery({}, async (page) => {
      const linked = page.locator('#c-link .tesk-credit');
      expect(await linked.evaluate((e) => e.tagName)).toBe('P');
      expect(await linked.locator(':scope > *').allTextContents()).toEqual([
        'Built on Tesk',
        '·',
        'https://ambrintesk.net',
        '·',
        '© 2026 Ambrin Tesk',
      ]);
      expect(await linked.locator('.tesk-credit__dot[aria-hidden="true"]').count()).toBe(2);
      const link = linked.locator('a');
      expect([await attribute(link, 'href'), await attribute(link, 'target'), await attribute(link, 'rel')]).toEqual([
        'https://ambrintesk.net',
        '_blank',
        'noopener noreferrer',
      ]);
      const plain = page.locator('#c-plain .tesk-credit.credit');
      expect(await plain.locator('a, [tabindex], button').count()).toBe(0);
      expect(await plain.locator('.tesk-credit__url').textContent()).toBe('https://ambrintesk.net');
    });
  });
});

describe('the look', () => {
  const look = (page: Page) =>
    page.evaluate(() => {
      const css = (selector: string) => getComputedStyle(document.querySelector(selector)!);
      return {
        primaryFace: css('#b-slow button').backgroundImage,
        primaryText: css('#b-slow button').color,
        plateText: css('#b-plain button').color,
        plateEdge: css('#b-plain button').borderTopColor,
        well: css('#f-search .tesk-field__well').backgroundColor,
        label: css('#f-search .tesk-field__label').color,
        scheme: css('html').colorScheme,
      };
    });

  const dark = {
    primaryFace: 'linear-gradient(rgb(253, 156, 174) 0%, rgb(232, 137, 155) 52%, rgb(208, 116, 134) 100%)',
    primaryText: 'rgb(29, 24, 25)',
    plateText: 'rgb(241, 232, 230)',
    plateEdge: 'rgb(124, 117, 117)',
    well: 'rgb(20, 17, 18)',
    label: 'rgb(203, 195, 193)',
  };
  const light = {
    primaryFace: 'linear-gradient(rgb(192, 82, 104) 0%, rgb(180, 72, 94) 52%, rgb(156, 50, 75) 100%)',
    primaryText: 'rgb(255, 255, 255)',
    plateText: 'rgb(43, 35, 36)',
    plateEdge: 'rgb(138, 132, 130)',
    well: 'rgb(254, 253, 252)',
    label: 'rgb(76, 69, 69)',
  };

  test('wears the ambrin room in dark and in light, and follows a system switch while open', async () => {
    await withGallery({ colorScheme: 'dark' }, async (page) => {
      expect(await look(page)).toMatchObject(dark);
      await page.emulateMedia({ colorScheme: 'light' });
      expect(await look(page)).toMatchObject(light);
      await page.emulateMedia({ colorScheme: 'dark' });
      expect(await look(page)).toMatchObject(dark);
    });
  });

  test('an inner room attribute re-tints what is inside it', async () => {
    await withGallery({ colorScheme: 'dark' }, async (page) => {
      const inner = await page.evaluate(() => {
        const section = document.getElementById('b-slow')!;
        section.setAttribute('data-tesk-room', 'tesk');
        const style = getComputedStyle(section.querySelector('button')!);
        // The tint token holds a light-dark() pair: compare the colour it resolves to.
        const resolved = (value: string) => {
          const probe = section.appendChild(document.createElement('span'));
          probe.style.setProperty('color', value);
          const colour = getComputedStyle(probe).color;
          probe.remove();
          return colour;
        };
        return {
          face: style.backgroundImage,
          tint: resolved('var(--tesk-tint)'),
          want: resolved('color-mix(in srgb, #8fa8ff 13%, transparent)'),
        };
      });
      expect(inner.face).toBe('linear-gradient(rgb(176, 193, 255) 0%, rgb(138, 162, 246) 52%, rgb(106, 131, 224) 100%)');
      expect(inner.tint).toBe(inner.want);
    });
  });

  test('every button is at least 48 px and every well 56 px under a coarse pointer', async () => {
    await withGallery({ hasTouch: true }, async (page) => {
      const sizes = await page.evaluate(() => {
        const boxes = (selector: string) =>
          [...document.querySelectorAll(selector)].map((e) => {
            const box = e.getBoundingClientRect();
            return { width: box.width, height: box.height };
          });
        return {
          buttons: boxes('.tesk-btn, .tesk-send, .tesk-field__tool'),
          wells: boxes('.tesk-field__well'),
        };
      });
      expect(sizes.buttons.length).toBeGreaterThan(10);
      for (const box of sizes.buttons) {
        expect(box.width).toBeGreaterThanOrEqual(48);
        expect(box.height).toBeGreaterThanOrEqual(48);
      }
      for (const box of sizes.wells) expect(box.height).toBeGreaterThanOrEqual(56);
    });
  });

  test('a fine pointer keeps the compact sizes', async () => {
    await withGallery({}, async (page) => {
      const height = (selector: string) => page.locator(selector).first().evaluate((e) => e.getBoundingClientRect().height);
      expect(await height('#b-plain button')).toBe(34);
      expect(await height('#b-small button')).toBe(28);
      expect(await height('#f-search .tesk-send')).toBe(34);
      expect(await height('#f-search .tesk-field__well')).toBe(44);
    });
  });

  test.each(['light', 'dark'] as const)('has no accessibility violations in %s', async (colorScheme) => {
    await withGallery({ colorScheme }, async (page) => {
      const violations = await accessibilityViolations(page);
      expect(violations).toEqual([]);
    });
  });
});
