import { describe, expect, test, vi } from 'vitest';
import type { BroughtBack, KeepingAnswer } from '../../services';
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
  bringBackRose?: SafeServices['bringBackRose'];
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
    bringBackRose: vi.fn(fakes.bringBackRose ?? (async (): Promise<BroughtBack> => ({ kind: 'rose', counts: { added: 0, petals: 0 } }))),
    installHint: fakes.installHint ?? false,
  } satisfies SafeServices;
  const props: { -readonly [P in keyof SafeProps]: SafeProps[P] } = {
    wiring,
    currentKey: key,
    today: '2026-12-13',
    onrestored: vi.fn(),
  };
  const log = { error: vi.fn(), warn: vi.fn() };
  return { safe: new SafeSection(() => props, log), wiring, props, log };
}

const picker = (...files: ChosenFile[]): FilePicker => ({ files, value: 'C:\\fakepath\\rose.json' });
const fileOf = (text: string, size = new TextEncoder().encode(text).length): ChosenFile => ({ size, text: async () => text });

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
    expect(wiring.bringBackRose).not.toHaveBeenCalled();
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
    const { safe, wiring, props, log } = section({ bringBackRose: async () => ({ kind: 'rose', counts }) });
    const chosen = picker(fileOf(JSON.stringify(doc)));
    await safe.bringBack(chosen);
    expect(wiring.bringBackRose).toHaveBeenCalledWith(chosen.files![0], key);
    expect(safe.said).toBe(line);
    expect(props.onrestored).toHaveBeenCalledOnce();
    expect(chosen.value).toBe('');
    expect(log.warn).not.toHaveBeenCalled();
  });

  const noRoomEarly = ['warn', 'keep: there is no room on this device for the chosen file (5000000 bytes)'];
  const notKeptLog = (error: unknown) => ['error', 'keep: this device could not keep what the chosen file holds', error];
  const full = new DOMException('full', 'QuotaExceededError');
  const gone = new DOMException('gone', 'InvalidStateError');
  test.each<[string, BroughtBack | Error, string, unknown[]]>([
    ['a file too large', { kind: 'too-large' }, 'That file is too large to hold a rose.', ['warn', 'keep: the chosen file is too large to hold a rose (5000000 bytes)']],
    ['a file that holds no rose', { kind: 'not-a-rose' }, 'That file does not hold a rose.', ['warn', 'keep: the chosen file is not a rose', { kind: 'not-a-rose' }]],
    ['no room, before reading', { kind: 'no-room' }, 'There is no room on this device to bring her back.', noRoomEarly],
    ['no room, while keeping', { kind: 'no-room', error: full }, 'There is no room on this device to bring her back.', notKeptLog(full)],
    ['another storage failure', { kind: 'not-kept', error: gone }, 'This device could not keep her just now. Try again later.', notKeptLog(gone)],
    ['a wiring that fails outright', gone, 'This device could not keep her just now. Try again later.', notKeptLog(gone)],
  ])('%s: its own line and log, never blamed on the file unless it is, and the picker emptied', async (_, outcome, line, logged) => {
    const { safe, props, log } = section({
      bringBackRose: async () => {
        if (outcome instanceof Error) throw outcome;
        return outcome;
      },
    });
    const chosen = picker(fileOf('x', 5_000_000));
    await safe.bringBack(chosen);
    expect(safe.said).toBe(line);
    const [level, ...said] = logged;
    expect((level === 'warn' ? log.warn : log.error).mock.calls).toEqual([said]);
    expect((level === 'warn' ? log.error : log.warn).mock.calls).toEqual([]);
    expect(props.onrestored).not.toHaveBeenCalled();
    expect(chosen.value).toBe('');
  });

  test('says it is reading while a file is brought in', async () => {
    let finish!: (outcome: BroughtBack) => void;
    const { safe } = section({ bringBackRose: () => new Promise((resolve) => (finish = resolve)) });
    const done = safe.bringBack(picker(fileOf(JSON.stringify(doc))));
    await vi.waitFor(() => expect(finish).toBeDefined());
    expect(safe.said).toBe('Reading the file.');
    finish({ kind: 'rose', counts: { added: 0, petals: 0 } });
    await done;
    expect(safe.said).toBe('Everything in that file is already here.');
  });

  test('a slow file’s result never covers the result of a file chosen after it', async () => {
    let finishFirst!: () => void;
    const first = new Promise<void>((resolve) => (finishFirst = resolve));
    const slowFile = fileOf('slow');
    const { safe, props } = section({
      bringBackRose: async (file) => {
        const slow = file === slowFile;
        if (slow) await first;
        return { kind: 'rose', counts: { added: slow ? 5 : 0, petals: 0 } };
      },
    });
    const slow = safe.bringBack(picker(slowFile));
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
