import { describe, expect, test, vi } from 'vitest';
import type { KeepingAnswer } from '../../services';
import { readRose } from '../../../keeping/rose-reader';
import { broughtBackLine, roseFileName, SafeSection, type ChosenFile, type FilePicker, type SafeProps, type SafeServices } from './safe.svelte';

const key = 'K'.repeat(87);
const doc = { format: 'ambrin-rose', version: 2, keys: [key], events: [], opened: [] } as const;

type Fakes = {
  where?: string;
  installHint?: boolean;
  persisted?: () => Promise<KeepingAnswer>;
  persist?: () => Promise<KeepingAnswer>;
  exportRose?: SafeServices['exportRose'];
  saveFile?: SafeServices['saveFile'];
  importRose?: SafeServices['importRose'];
  /** The device's answers about room, one per question (the last one repeats). */
  room?: (boolean | null)[];
};

function section(fakes: Fakes = {}) {
  const wiring = {
    keeping: {
      where: fakes.where ?? 'app',
      persisted: vi.fn(fakes.persisted ?? (async () => false)),
      persist: vi.fn(fakes.persist ?? (async () => true)),
    },
    exportRose: vi.fn(fakes.exportRose ?? (async () => doc)),
    saveFile: vi.fn(fakes.saveFile ?? (() => undefined)),
    importRose: vi.fn(fakes.importRose ?? (async () => ({ added: 0, petals: 0 }))),
    installHint: fakes.installHint ?? false,
  } satisfies SafeServices;
  const props: { -readonly [P in keyof SafeProps]: SafeProps[P] } = {
    wiring,
    currentKey: key,
    today: '2026-12-13',
    onrestored: vi.fn(),
  };
  const log = { error: vi.fn(), warn: vi.fn() };
  const answers = [...(fakes.room ?? [true])];
  const files = { read: vi.fn(readRose), room: vi.fn(async () => (answers.length > 1 ? answers.shift()! : answers[0])) };
  return { safe: new SafeSection(() => props, log, files), wiring, props, log, files };
}

const picker = (...files: ChosenFile[]): FilePicker => ({ files, value: 'C:\\fakepath\\rose.json' });
const fileOf = (text: string, size = new TextEncoder().encode(text).length): ChosenFile => ({ size, text: async () => text });
const otherKey = 'O'.repeat(87);

describe('how the device keeps her', () => {
  test('in the app: the app line at once, no question to the browser, no button, no hint', async () => {
    const { safe, wiring } = section({ where: 'app', installHint: true });
    expect(safe.status).toBe('She lives in this app, on this device, until the app is removed. A saved file keeps her anywhere.');
    await safe.start();
    expect(wiring.keeping.persisted).not.toHaveBeenCalled();
    expect(safe.asks).toBe(false);
    expect(safe.installHint).toBe(false);
  });

  test.each<[string, () => Promise<KeepingAnswer>, string, boolean]>([
    ['kept', async () => true, 'This browser has promised to keep her.', false],
    ['may clear', async () => false, 'This browser may clear her if the garden is not opened for a long time. A saved file keeps her for sure.', true],
    ['cannot say', async () => null, 'This browser decides for itself how long it keeps her. A saved file keeps her for sure.', false],
    ['fails', async () => Promise.reject(new Error('no')), 'This browser decides for itself how long it keeps her. A saved file keeps her for sure.', false],
  ])('in a browser that %s', async (_, persisted, line, asks) => {
    const { safe, wiring, log } = section({ where: 'browser', persisted });
    expect(safe.status).toBeNull();
    expect(safe.asks).toBe(false);
    await safe.start();
    expect(wiring.keeping.persisted).toHaveBeenCalledOnce();
    expect(safe.status).toBe(line);
    expect(safe.asks).toBe(asks);
    expect(log.error.mock.calls.map(([text]) => text)).toEqual(
      _ === 'fails' ? ['keep: the browser could not say whether it keeps the garden'] : [],
    );
  });

  test.each<[string, () => Promise<KeepingAnswer>, string, boolean]>([
    ['promises', async () => true, 'This browser has promised to keep her.', false],
    ['refuses', async () => false, 'The browser did not promise. A saved file keeps her for sure.', true],
    ['cannot ask', async () => null, 'The browser did not promise. A saved file keeps her for sure.', true],
    ['fails', async () => Promise.reject(new Error('no')), 'The browser did not promise. A saved file keeps her for sure.', true],
  ])('asking a browser that %s', async (how, persist, line, refused) => {
    const { safe, log } = section({ where: 'browser', persisted: async () => false, persist });
    await safe.start();
    await safe.ask();
    expect(safe.status).toBe(line);
    expect(safe.refused).toBe(refused);
    expect(safe.asks).toBe(false);
    expect(log.error.mock.calls).toEqual(how === 'fails' ? [['keep: asking the browser to keep the garden failed', expect.any(Error)]] : []);
  });

  test('the iPhone and iPad hint shows only in a browser that wants it', () => {
    expect(section({ where: 'browser', installHint: true }).safe.installHint).toBe(true);
    expect(section({ where: 'browser', installHint: false }).safe.installHint).toBe(false);
  });
});

describe('saving her to a file', () => {
  test('names the file after today and writes the document with one blank of indent', async () => {
    const { safe, wiring, props } = section();
    safe.said = 'That file does not hold a rose.';
    await safe.save();
    expect(wiring.exportRose).toHaveBeenCalledWith(key);
    expect(wiring.saveFile).toHaveBeenCalledWith('rose-2026-12-13.json', JSON.stringify(doc, null, 1));
    expect(wiring.saveFile.mock.calls[0][1]).toMatch(/^\{\n "format": "ambrin-rose",\n "version": 2,\n "keys": \[\n  "K+"\n \],/);
    expect(safe.said).toBe('');
    // The rose screen moves today on at midnight; the next save follows it.
    props.today = '2026-12-14';
    await safe.save();
    expect(wiring.saveFile).toHaveBeenLastCalledWith('rose-2026-12-14.json', expect.any(String));
  });

  test.each([
    ['true', true, 'She is in that file now.'],
    ['false', false, ''],
    ['nothing', undefined, ''],
  ])('a save that answers %s', async (_, answer, line) => {
    const { safe } = section({ saveFile: () => (answer === undefined ? undefined : Promise.resolve(answer)) });
    await safe.save();
    expect(safe.said).toBe(line);
  });

  test.each<[string, Fakes]>([
    ['the export fails', { exportRose: () => Promise.reject(new Error('db gone')) }],
    ['the save throws', { saveFile: () => { throw new Error('no blob'); } }],
    ['the save fails later', { saveFile: () => Promise.reject(new Error('disk full')) }],
  ])('when %s: logged, nothing else changes', async (_, fakes) => {
    const { safe, log, props } = section(fakes);
    safe.said = 'She is back.';
    await safe.save();
    expect(log.error).toHaveBeenCalledWith('keep: the rose could not be saved to a file', expect.any(Error));
    expect(safe.said).toBe(_ === 'the export fails' ? 'She is back.' : '');
    expect(props.onrestored).not.toHaveBeenCalled();
  });
});

describe('bringing her back', () => {
  test('with no file chosen nothing happens', async () => {
    const { safe, wiring } = section();
    const empty: FilePicker = { files: [], value: '' };
    await safe.bringBack(empty);
    await safe.bringBack({ files: null, value: '' });
    expect(wiring.importRose).not.toHaveBeenCalled();
    expect(safe.said).toBe('');
  });

  test.each([
    [{ added: 0, petals: 0 }, 'Everything in that file is already here.'],
    [{ added: 2, petals: 0 }, 'She is back, with 2 acts of care.'],
    [{ added: 1, petals: 3 }, 'She is back, with 1 act of care.'],
    [{ added: 0, petals: 1 }, 'She is back.'],
    [{ added: 1200, petals: 0 }, 'She is back, with 1200 acts of care.'],
  ])('a rose file that brings %o', async (counts, line) => {
    expect(broughtBackLine(counts)).toBe(line);
    const { safe, wiring, props, log } = section({ importRose: async () => counts });
    const chosen = picker(fileOf('\n' + JSON.stringify(doc)));
    await safe.bringBack(chosen);
    expect(wiring.importRose).toHaveBeenCalledWith(doc, key);
    expect(safe.said).toBe(line);
    expect(props.onrestored).toHaveBeenCalledOnce();
    expect(chosen.value).toBe('');
    expect(log.warn).not.toHaveBeenCalled();
  });

  test.each<[string, ChosenFile, boolean]>([
    ['text that is not JSON', fileOf('Dear diary'), false],
    ['an empty file', fileOf(''), false],
    ['a binary file', fileOf('\u0089PNG\r\n\u001a\n\ufffd\ufffd'), false],
    ['a file that cannot be read', { size: 10, text: () => Promise.reject(new DOMException('gone', 'NotReadableError')) }, false],
    ['JSON of another kind', fileOf('{"format":"other"}'), false],
    ['a rose the store refuses', fileOf(JSON.stringify(doc)), true],
  ])('%s: not a rose, logged as a warning, and the picker emptied', async (_, file, reachesStore) => {
    const { safe, wiring, props, log } = section({
      importRose: () => Promise.reject(new TypeError('storage: this file does not hold a rose')),
    });
    const chosen = picker(file);
    await safe.bringBack(chosen);
    expect(safe.said).toBe('That file does not hold a rose.');
    expect(wiring.importRose).toHaveBeenCalledTimes(reachesStore ? 1 : 0);
    expect(log.warn).toHaveBeenCalledWith('keep: the chosen file is not a rose', expect.anything());
    expect(props.onrestored).not.toHaveBeenCalled();
    expect(chosen.value).toBe('');
  });

  test.each<[string, ChosenFile, (boolean | null)[], string]>([
    ['a file over 16 MB, refused before it is read', { size: 16 * 1024 * 1024 + 1, text: () => Promise.reject(new Error('read')) }, [true], 'That file is too large to hold a rose.'],
    ['a file the device has no room for, refused before it is read', { size: 5_000_000, text: () => Promise.reject(new Error('read')) }, [false], 'There is no room on this device to bring her back.'],
  ])('%s', async (_, file, room, line) => {
    const { safe, wiring, files, props } = section({ room });
    await safe.bringBack(picker(file));
    expect(safe.said).toBe(line);
    expect(files.read).not.toHaveBeenCalled();
    expect(wiring.importRose).not.toHaveBeenCalled();
    expect(props.onrestored).not.toHaveBeenCalled();
  });

  test.each<[string, unknown, (boolean | null)[], string]>([
    ['a full quota', new DOMException('full', 'QuotaExceededError'), [true], 'There is no room on this device to bring her back.'],
    ['an unknown error once the room has run short', new DOMException('disk', 'UnknownError'), [true, false], 'There is no room on this device to bring her back.'],
    ['an unknown error', new DOMException('disk', 'UnknownError'), [true, true], 'There is no room on this device to bring her back.'],
    ['an aborted transaction', new DOMException('aborted', 'AbortError'), [null], 'There is no room on this device to bring her back.'],
    ['another failure with room to spare', new DOMException('gone', 'InvalidStateError'), [true, true], 'This device could not keep her just now. Try again later.'],
    ['another failure where the device cannot say', new Error('closed'), [null], 'This device could not keep her just now. Try again later.'],
  ])('a rose the store fails to keep (%s) is never blamed on the file', async (_, failure, room, line) => {
    const { safe, props, log } = section({ importRose: () => Promise.reject(failure), room });
    await safe.bringBack(picker(fileOf(JSON.stringify(doc))));
    expect(safe.said).toBe(line);
    expect(log.error).toHaveBeenCalledWith('keep: this device could not keep what the chosen file holds', failure);
    expect(log.warn).not.toHaveBeenCalled();
    expect(props.onrestored).not.toHaveBeenCalled();
  });

  test('says it is reading while a file is read', async () => {
    let finish!: (text: string) => void;
    const { safe } = section();
    const done = safe.bringBack(picker({ size: 100, text: () => new Promise((resolve) => (finish = resolve)) }));
    await vi.waitFor(() => expect(finish).toBeDefined());
    expect(safe.said).toBe('Reading the file.');
    finish(JSON.stringify(doc));
    await done;
    expect(safe.said).toBe('Everything in that file is already here.');
  });

  test('a slow file’s result never covers the result of a file chosen after it', async () => {
    let finishFirst!: () => void;
    const first = new Promise<void>((resolve) => (finishFirst = resolve));
    const slowDoc = { ...doc, keys: [otherKey] };
    const { safe, props } = section({
      importRose: async (file) => {
        const slow = (file as typeof doc).keys[0] === otherKey;
        if (slow) await first;
        return { added: slow ? 5 : 0, petals: 0 };
      },
    });
    const slow = safe.bringBack(picker(fileOf(JSON.stringify(slowDoc))));
    await safe.bringBack(picker(fileOf(JSON.stringify(doc))));
    finishFirst();
    await slow;
    expect(safe.said).toBe('Everything in that file is already here.');
    expect(props.onrestored).toHaveBeenCalledTimes(2);
  });
});

test('the file name is "rose-" and the day', () => {
  expect(roseFileName('2027-01-01')).toBe('rose-2027-01-01.json');
});
