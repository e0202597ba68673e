import { describe, expect, it, vi } from 'vitest';
import type { CareEvent, OpenedPetal } from '../model/records';
import { textLimits } from './checks';
import { roseFileLimits } from './rose-file';
import { readRose, readRoseText } from './rose-reader';
import { importRoseFile } from './rose-reading';

const key = (i: number) => `k${String(i).padStart(31, '0')}`;
const care: CareEvent = { kind: 'care', ts: 1, localDay: '2025-03-30', from: key(0), to: key(0), act: 'weed', trace: 'petal:rose', messageId: null, clientVersion: '0.1.3' };
const petal: OpenedPetal = { kind: 'sentence-opened', ts: 1, localDay: '2025-03-30', from: key(0), messageId: 'first-light', clientVersion: '0.1.3' };
const times = <T>(n: number, make: (i: number) => T): T[] => Array.from({ length: n }, (_, i) => make(i));
const file = (members: Record<string, unknown>) => JSON.stringify({ format: 'ambrin-rose', version: 2, keys: [key(0)], events: [care], opened: [], ...members });
const ofSize = (bytes: number) => {
  const text = file({});
  return text.slice(0, -1) + `,"pad":"${'x'.repeat(bytes - text.length - 9)}"}`;
};

describe('the sizes a rose file may have', () => {
  it.each([
    ['16 MB of text', ofSize(roseFileLimits.bytes), 'rose'],
    ['one character more', ofSize(roseFileLimits.bytes + 1), 'too-large'],
    ['256 keys', file({ keys: times(roseFileLimits.keys, key) }), 'rose'],
    ['257 keys', file({ keys: times(roseFileLimits.keys + 1, key) }), 'not-a-rose'],
    ['60,000 care events', file({ events: times(roseFileLimits.events, (i) => ({ ...care, ts: i })) }), 'rose'],
    ['60,001 care events', file({ events: times(roseFileLimits.events + 1, (i) => ({ ...care, ts: i })) }), 'not-a-rose'],
    ['60,000 opened petals', file({ opened: times(roseFileLimits.opened, (i) => ({ ...petal, ts: i })) }), 'rose'],
    ['60,001 opened petals', file({ opened: times(roseFileLimits.opened + 1, (i) => ({ ...petal, ts: i })) }), 'not-a-rose'],
    ['a 64-character trace', file({ events: [{ ...care, trace: `petal:${'a'.repeat(textLimits.trace - 6)}` }] }), 'rose'],
    ['a 50 MB trace', file({ events: [{ ...care, trace: `petal:${'a'.repeat(50 * 1024 * 1024)}` }] }), 'too-large'],
    ['a 65-character trace', file({ events: [{ ...care, trace: `petal:${'a'.repeat(textLimits.trace - 5)}` }] }), 'not-a-rose'],
    ['a 33-character version', file({ events: [{ ...care, clientVersion: `1.2.${'3'.repeat(textLimits.clientVersion - 3)}` }] }), 'not-a-rose'],
  ])('%s', (_, text, kind) => {
    expect(readRoseText(text).kind).toBe(kind);
  });

  it('refuses a file by its size before reading a byte of it', async () => {
    const text = vi.fn(async () => file({}));
    expect(await readRose({ size: roseFileLimits.bytes + 1, text })).toEqual({ kind: 'too-large' });
    expect(await importRoseFile({ size: roseFileLimits.bytes + 1, text }, key(1), vi.fn())).toEqual({ kind: 'too-large' });
    expect(text).not.toHaveBeenCalled();
  });
});

describe('bringing a chosen file in off the page', () => {
  const blob = () => new Blob([file({})]);
  const counts = { added: 1, petals: 0 };

  function workerAnswering(answer: unknown) {
    const posted: unknown[] = [];
    const worker = new EventTarget() as Worker;
    worker.postMessage = (message: unknown) => {
      posted.push(message);
      worker.dispatchEvent(new MessageEvent('message', { data: answer }));
    };
    worker.terminate = vi.fn();
    return { worker, posted };
  }

  it.each([
    ['the counts of a rose it merged', { kind: 'rose', counts }],
    ['a refusal', { kind: 'not-a-rose' }],
  ])('hands the file and the key to the worker and gives its answer: %s', async (_, answer) => {
    const { worker, posted } = workerAnswering(answer);
    const keepHere = vi.fn();
    const given = blob();
    expect(await importRoseFile(given, key(1), keepHere, () => worker)).toEqual(answer);
    expect(posted).toEqual([{ file: given, currentKey: key(1) }]);
    expect(worker.terminate).toHaveBeenCalledOnce();
    expect(keepHere).not.toHaveBeenCalled();
  });

  it('fails with the storage error the worker met, under its name', async () => {
    const { worker } = workerAnswering({ kind: 'failed', name: 'QuotaExceededError', message: 'the disk is full' });
    const failure = importRoseFile(blob(), key(1), vi.fn(), () => worker);
    await expect(failure).rejects.toMatchObject({ name: 'QuotaExceededError', message: 'the disk is full' });
  });

  it.each([
    ['no worker can be made', () => { throw new DOMException('policy', 'SecurityError'); }],
    ['the worker fails', () => {
      const worker = new EventTarget() as Worker;
      worker.postMessage = () => worker.dispatchEvent(Object.assign(new Event('error'), { message: 'no module' }));
      worker.terminate = () => {};
      return worker;
    }],
  ])('reads and merges the file here when %s, with a warning', async (_, makeWorker) => {
    const log = { warn: vi.fn() };
    const keepHere = vi.fn(async () => counts);
    expect(await importRoseFile(blob(), key(1), keepHere, makeWorker, log)).toEqual({ kind: 'rose', counts });
    expect(keepHere).toHaveBeenCalledWith(expect.objectContaining({ format: 'ambrin-rose', keys: [key(0)] }));
    expect(log.warn).toHaveBeenCalledWith('keep: no worker could read the file; reading it here', expect.anything());
  });

  it('merges nothing of a file that holds no rose', async () => {
    const keepHere = vi.fn();
    expect(await importRoseFile({ size: 5, text: async () => 'hello' }, key(1), keepHere)).toEqual({ kind: 'not-a-rose' });
    expect(keepHere).not.toHaveBeenCalled();
  });
});
