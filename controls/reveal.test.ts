import { describe, expect, test } from 'vitest';
import { scrollToShow } from './reveal';

describe('how far to scroll to show a span', () => {
  test.each([
    ['already in view', { top: 100, bottom: 200 }, 480, 0],
    ['touching the edges but inside', { top: 0, bottom: 480 }, 480, 0],
    ['below the fold: just far enough, with room under it', { top: 500, bottom: 560 }, 480, 96],
    ['partly below', { top: 400, bottom: 520 }, 480, 56],
    ['above the view: up to its top, with room over it', { top: -200, bottom: -150 }, 480, -216],
    ['partly above', { top: -20, bottom: 40 }, 480, -36],
    ['taller than the view: its top shows', { top: 300, bottom: 900 }, 480, 300],
    ['nearly as tall as the view: the room shrinks to what is left', { top: 100, bottom: 570 }, 480, 95],
  ])('%s', (_, span, height, expected) => {
    expect(scrollToShow(span, height)).toBe(expected);
  });
});
