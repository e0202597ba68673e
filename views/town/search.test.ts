import { describe, expect, test, vi } from 'vitest';
import type { Town } from '../../model/records';
import { TownSearch, countLine, placeLine, townKey } from './search.svelte';

const town = (name: string, region = '', country = '', lat = 0, lon = 0): Town => ({
  name,
  region,
  country,
  lat,
  lon,
  timeZone: 'UTC',
});
const london = town('London', 'Westminster', 'United Kingdom', 51.5, -0.12);
const londonOntario = town('London', 'Ontario', 'Canada', 42.97, -81.25);
const longyearbyen = town('Longyearbyen', '', 'Svalbard');

/** A search whose answers come only when the test releases them, in any order. */
function heldSearch() {
  const asked: { text: string; answer: (towns: Town[]) => void; fail: (error: unknown) => void }[] = [];
  const search = vi.fn(
    (text: string) => new Promise<readonly Town[]>((answer, fail) => asked.push({ text, answer, fail })),
  );
  return { search, asked };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the town search', () => {
  test('"Lon" then "London", the first answer arriving last, shows the towns for "London" only', async () => {
    const { search, asked } = heldSearch();
    const towns = new TownSearch(() => ({ search }), { error: vi.fn() });
    towns.run('Lon');
    towns.run('London');
    await settle();
    expect(asked.map((a) => a.text)).toEqual(['Lon', 'London']);
    asked[1].answer([london, londonOntario]);
    await settle();
    expect(towns.results).toEqual([london, londonOntario]);
    asked[0].answer([longyearbyen, london]);
    await settle();
    expect(towns.results).toEqual([london, londonOntario]);
  });

  test('a blank text empties the list at once, makes no search and drops the answer still running', async () => {
    const { search, asked } = heldSearch();
    const towns = new TownSearch(() => ({ search }), { error: vi.fn() });
    towns.run('Lon');
    await settle();
    towns.run('   ');
    towns.run('');
    towns.run('\n\t');
    asked[0].answer([london]);
    await settle();
    expect([towns.results, search.mock.calls.length]).toEqual([[], 1]);
  });

  test('the text goes to the search as typed, not trimmed', async () => {
    const { search } = heldSearch();
    new TownSearch(() => ({ search })).run('  San Jose, CR ');
    await settle();
    expect(search).toHaveBeenCalledWith('  San Jose, CR ');
  });

  test('a failed search logs, shows none, and the next keystroke searches again', async () => {
    const log = { error: vi.fn() };
    const { search, asked } = heldSearch();
    const towns = new TownSearch(() => ({ search }), log);
    towns.run('Lo');
    await settle();
    asked[0].answer([london]);
    await settle();
    towns.run('Lon');
    await settle();
    asked[1].fail(new Error('the catalogue did not load'));
    await settle();
    expect(towns.results).toEqual([]);
    expect(log.error).toHaveBeenCalledWith('sunset: the town search failed', new Error('the catalogue did not load'));
    towns.run('Lond');
    await settle();
    asked[2].answer([london]);
    await settle();
    expect([towns.results, search.mock.calls.length]).toEqual([[london], 3]);
  });

  test('an outdated failure is logged but leaves the newer answer shown; a search that throws at once fails too', async () => {
    const log = { error: vi.fn() };
    const { search, asked } = heldSearch();
    const towns = new TownSearch(() => ({ search }), log);
    towns.run('Lo');
    towns.run('Lon');
    await settle();
    asked[1].answer([london]);
    await settle();
    asked[0].fail(new Error('late'));
    await settle();
    expect([towns.results, log.error.mock.calls.length]).toEqual([[london], 1]);

    const throwing = new TownSearch(
      () => ({
        search: () => {
          throw new Error('at once');
        },
      }),
      log,
    );
    throwing.run('x');
    await settle();
    expect(log.error).toHaveBeenLastCalledWith('sunset: the town search failed', new Error('at once'));
  });

  test('answers after the view is gone change nothing', async () => {
    const { search, asked } = heldSearch();
    const towns = new TownSearch(() => ({ search }));
    towns.run('Lon');
    towns.dispose();
    await settle();
    asked[0].answer([london]);
    await settle();
    expect(towns.results).toEqual([]);
  });
});

describe('the lines of the town choice', () => {
  test.each([
    ['', 0, ''],
    ['   ', 3, ''],
    ['Lon', 0, 'No town by that name here. A larger one nearby will do.'],
    ['Lon', 1, 'One town'],
    ['Lon', 8, '8 towns'],
  ])('count line for %j with %i shown', (text, shown, line) => {
    expect(countLine(text, shown)).toBe(line);
  });

  test.each([
    [london, 'Westminster, United Kingdom'],
    [longyearbyen, 'Svalbard'],
    [town('Nowhere', 'Only a region', ''), 'Only a region'],
    [town('Nowhere'), ''],
  ])('place line of %o', (place, line) => {
    expect(placeLine(place)).toBe(line);
  });

  test('towns of one name are told apart by where they are', () => {
    expect(townKey(london)).not.toBe(townKey(londonOntario));
  });
});
