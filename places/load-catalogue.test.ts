import { describe, expect, test } from 'vitest';
import type { Town } from '../model/records';
import { catalogueLoader, type CatalogueModule } from './load-catalogue';

const tokyo: Town = { name: 'Tokyo', region: '', country: 'Japan', lat: 35.69, lon: 139.75, timeZone: 'Asia/Tokyo' };

/** An importer whose loads the test settles by hand. */
function importer() {
  const loads: { resolve: (m: CatalogueModule) => void; reject: (e: Error) => void }[] = [];
  const searched: string[] = [];
  const catalogue: CatalogueModule = {
    searchTowns: (text) => {
      searched.push(text);
      return text === 'Tokyo' ? [tokyo] : [];
    },
  };
  const load = () =>
    new Promise<CatalogueModule>((resolve, reject) => {
      loads.push({ resolve, reject });
    });
  return { load, loads, searched, catalogue };
}

describe('catalogueLoader', () => {
  test('loads nothing until the first search', () => {
    const { load, loads } = importer();
    catalogueLoader(load);
    expect(loads).toHaveLength(0);
  });

  test('searches started during the load share it, and later ones use the loaded catalogue', async () => {
    const { load, loads, searched, catalogue } = importer();
    const search = catalogueLoader(load);
    const first = search('Tokyo');
    const second = search('Lond');
    expect(loads).toHaveLength(1);
    loads[0].resolve(catalogue);
    expect(await first).toEqual([tokyo]);
    expect(await second).toEqual([]);
    expect(await search('Tokyo')).toEqual([tokyo]);
    expect(loads).toHaveLength(1);
    expect(searched).toEqual(['Tokyo', 'Lond', 'Tokyo']);
  });

  test('a failed load fails the searches that waited for it, and the next search loads again', async () => {
    const { load, loads, catalogue } = importer();
    const search = catalogueLoader(load);
    const first = search('Tokyo');
    const second = search('Tokyo');
    const failure = new Error('Failed to fetch dynamically imported module');
    loads[0].reject(failure);
    await expect(first).rejects.toBe(failure);
    await expect(second).rejects.toBe(failure);

    const third = search('Tokyo');
    expect(loads).toHaveLength(2);
    loads[1].resolve(catalogue);
    expect(await third).toEqual([tokyo]);
  });

  test('an importer that throws at once fails the search, and the next search tries again', async () => {
    let calls = 0;
    const search = catalogueLoader(() => {
      calls++;
      if (calls === 1) throw new Error('no chunk');
      return Promise.resolve({ searchTowns: () => [tokyo] });
    });
    await expect(search('Tokyo')).rejects.toThrow('no chunk');
    expect(await search('Tokyo')).toEqual([tokyo]);
    expect(calls).toBe(2);
  });

  test('works with the real catalogue module', async () => {
    const search = catalogueLoader(() => import('./catalogue'));
    const [first] = await search('Bombay');
    expect(first.name).toBe('Mumbai');
  });
});
