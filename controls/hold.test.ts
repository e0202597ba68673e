import { describe, expect, it } from 'vitest';
import { holdTimeFrom, parseTime } from './hold';

describe('parseTime', () => {
  it.each<[string, number | undefined]>([
    ['1400ms', 1400],
    [' 1400ms ', 1400],
    ['1.4s', 1400],
    ['.5s', 500],
    ['0ms', 0],
    ['0s', 0],
    ['0', 0],
    ['2S', 2000],
    ['1400', undefined],
    ['', undefined],
    ['fast', undefined],
    ['var(--x)', undefined],
    ['1400 ms', undefined],
  ])('%j gives %j', (text, expected) => {
    expect(parseTime(text)).toBe(expected);
  });
});

describe('holdTimeFrom', () => {
  it.each<[string | null | undefined, number]>([
    ['1400ms', 1400],
    ['2s', 2000],
    ['900ms', 900],
    ['899ms', 900],
    ['0.2s', 900],
    ['1ms', 900],
    ['0ms', 1400],
    ['0s', 1400],
    ['', 1400],
    ['soon', 1400],
    [null, 1400],
    [undefined, 1400],
  ])('%j holds %d ms', (text, expected) => {
    expect(holdTimeFrom(text)).toBe(expected);
  });
});
