import { describe, expect, it } from 'vitest';
import { TeskError, failureMessage, isTeskError } from './failure';

const fallback = 'That did not work. Try again.';

describe('failureMessage', () => {
  it.each<[string, unknown, string]>([
    ['a TeskError gives its own words', new TeskError('The file is not a rose.'), 'The file is not a rose.'],
    ['an ordinary error gives the fallback, whatever it says', new Error('QuotaExceededError'), fallback],
    ['a type error gives the fallback', new TypeError('x is undefined'), fallback],
    ['an empty text gives the fallback', '', fallback],
    ['a text of blanks gives the fallback', ' \t\n ', fallback],
    ['a text with a visible character stays as it is, blanks included', '  Try later. ', '  Try later. '],
    ['a number gives the fallback', 42, fallback],
    ['nothing gives the fallback', undefined, fallback],
    ['null gives the fallback', null, fallback],
    ['a look-alike plain object gives the fallback', { name: 'TeskError', message: 'fake' }, fallback],
    ['a TeskError with a blank message gives the fallback', new TeskError('  '), fallback],
  ])('%s', (_, failure, expected) => {
    expect(failureMessage(failure, fallback)).toBe(expected);
  });

  it('takes an error renamed to TeskError as one of its own', () => {
    const error = new Error('Choose a smaller file.');
    error.name = 'TeskError';
    expect(isTeskError(error)).toBe(true);
    expect(failureMessage(error, fallback)).toBe('Choose a smaller file.');
  });

  it('names its own error type', () => {
    const error = new TeskError('words');
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe('TeskError');
  });
});
