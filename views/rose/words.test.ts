import { describe, expect, test } from 'vitest';
import type { Mood, Needs, RoseState } from '../../model/judge';
import type { PetalChoice } from '../../model/petals';
import type { Stage } from '../../model/care';
import { everyWords, pictureName, roseWords, type WordsInput } from './words';

const calm: Needs = { water: false, weeds: false, petals: false, wind: false };

function rose(change: Partial<RoseState> = {}): RoseState {
  return {
    stage: 'half-bloom',
    drift: 0,
    mood: 'content',
    water: 0.6,
    needs: calm,
    daysOfCare: 12,
    warmth: 3,
    trend: 'growing',
    lastDayOfCare: '2026-12-12',
    ...change,
  };
}

const none: PetalChoice = { kind: 'none' };
const folded: PetalChoice = { kind: 'folded', id: 'a' };
const open: PetalChoice = { kind: 'open', id: 'a', remembered: null };

function words(change: Partial<WordsInput>): string {
  return roseWords({ rose: rose(), touchReply: '', petal: none, inWindow: false, openedInWindow: false, ...change });
}

const dry = 'My soil is getting dry.';
const back = 'There you are.';

describe('her words', () => {
  test.each<[string, Partial<WordsInput>, string]>([
    ['nothing to say', {}, ''],
    ['a touch reply wins over everything', { touchReply: 'Oh. Hello.', rose: rose({ mood: 'blushing', drift: 2, needs: { ...calm, wind: true } }) }, 'Oh. Hello.'],
    ['thanks while blushing, before any need', { rose: rose({ mood: 'blushing', water: 0.1, needs: { ...calm, water: true, wind: true } }) }, 'Thank you.'],
    ['too much water', { rose: rose({ mood: 'too-full', water: 1.1, needs: { ...calm, weeds: true } }) }, 'That was a lot of water. I will be fine by tomorrow.'],
    ['the wind before thirst', { rose: rose({ mood: 'windblown', water: 0.1, needs: { ...calm, wind: true, water: true } }) }, 'The wind is pulling at me. Could you shade me?'],
    ['thirsty below 0.25', { rose: rose({ water: 0.249, needs: { ...calm, water: true, weeds: true } }) }, 'A little water, please. Pour slowly, and stop when my leaves lift.'],
    ['dry at 0.25', { rose: rose({ water: 0.25, needs: { ...calm, water: true, weeds: true } }) }, dry],
    ['weeds before petals', { rose: rose({ needs: { ...calm, weeds: true, petals: true } }) }, 'Some weeds came up in the night.'],
    ['petals', { rose: rose({ needs: { ...calm, petals: true } }) }, 'A few of my petals have fallen. Would you gather them?'],
    ['a need before a folded petal', { rose: rose({ needs: { ...calm, petals: true } }), petal: folded, inWindow: true }, 'A few of my petals have fallen. Would you gather them?'],
    ['a folded petal in the window', { petal: folded, inWindow: true }, 'The sun is low now. Would you open my petal?'],
    ['a folded petal outside it', { petal: folded }, 'I am keeping a folded petal for you.'],
    ['an open petal opened in the window', { petal: open, openedInWindow: true }, 'Go and look at the sky. I will be here.'],
    ['an open petal opened outside it', { petal: open, inWindow: true }, ''],
    ['back after days, nothing else', { rose: rose({ drift: 1, mood: 'waiting' }) }, back],
    ['back after days, with a need', { rose: rose({ drift: 2, water: 0.3, needs: { ...calm, water: true } }) }, `${back} ${dry}`],
    ['back after days, with a petal', { rose: rose({ drift: 1 }), petal: folded }, `${back} I am keeping a folded petal for you.`],
    ['back after days but blushing: thanks alone', { rose: rose({ drift: 1, mood: 'blushing' }) }, 'Thank you.'],
  ])('%s', (_, input, expected) => {
    expect(words(input)).toBe(expected);
    // The room kept for her words is measured on every text she can say.
    if (expected !== '') expect(everyWords()).toContain(expected);
  });

  test('every text she can say is listed once, the longest among them', () => {
    const all = everyWords();
    expect(new Set(all).size).toBe(all.length);
    expect(all).toContain(`${back} A little water, please. Pour slowly, and stop when my leaves lift.`);
    expect(all).toContain('Gently. I have thorns.');
  });
});

describe('her picture', () => {
  test.each<[Stage, Mood, string]>([
    ['bud', 'thirsty', 'bud'],
    ['opening', 'blushing', 'opening'],
    ['half-bloom', 'content', 'half-bloom'],
    ['full-bloom', 'content', 'full-bloom'],
    ['full-bloom', 'thirsty', 'thirsty'],
    ['full-bloom', 'too-full', 'too-full'],
    ['full-bloom', 'windblown', 'windblown'],
    ['full-bloom', 'blushing', 'blushing'],
    ['full-bloom', 'waiting', 'waiting'],
  ])('%s, %s: %s', (stage, mood, name) => {
    expect(pictureName(stage, mood)).toBe(name);
  });
});
