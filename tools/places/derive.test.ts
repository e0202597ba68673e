import { readFileSync } from 'node:fs';
import { describe, expect, test, vi } from 'vitest';
import { corrections } from './corrections';
import { correctionTargets, deriveCatalogue, generate, loadSources, parseZoneTab, round2 } from './derive';

// Whole-catalogue checks take a few seconds on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const { places, zoneTab } = loadSources();

describe('the generated modules', () => {
  test('are what the derivation gives from the source data, byte for byte', () => {
    const generated = generate();
    expect(generated.size).toBe(2);
    for (const [path, text] of generated) {
      expect(readFileSync(path, 'utf8') === text, `${path} is out of date: run npx tsx tools/places/derive.ts`).toBe(true);
    }
  });
});

describe('the source data', () => {
  test('holds 7342 places and the 418 zones of zone.tab', () => {
    expect(places).toHaveLength(7342);
    expect(zoneTab).toHaveLength(418);
    expect(new Set(zoneTab.map((z) => z.zone)).size).toBe(418);
  });
});

describe('corrections', () => {
  const catalogue = deriveCatalogue(places, zoneTab);
  const named = (name: string) => catalogue.rows.filter((r) => r.name === name);
  const targets = correctionTargets(places);

  test('each names exactly one source place and says why', () => {
    expect(targets.size).toBe(corrections.length);
    expect(corrections.every((c) => c.why.length > 20 && (c.name !== undefined || c.zone !== undefined))).toBe(true);
  });

  test('The Gambia\'s Georgetown is Janjanbureh, with its old name among the alternate names', () => {
    const [town] = named('Janjanbureh');
    expect(catalogue.countries[town.country]).toBe('The Gambia');
    expect(town.alternates.split('|')).toContain('Georgetown');
    expect(named('Georgetown').map((r) => catalogue.countries[r.country])).toEqual(['Guyana', 'Australia']);
  });

  test('Londonderry carries both its names', () => {
    const [town] = named('Londonderry/Derry');
    expect(town.alternates.split('|')).toEqual(['Londonderry', 'Derry']);
    expect(named('Londonderry')).toEqual([]);
  });

  test('no town name holds a comma; Washington takes the spelling the source gives without one', () => {
    expect(catalogue.rows.filter((r) => r.name.includes(','))).toEqual([]);
    const [town] = named('Washington D.C.');
    expect(town.region).toBe('District of Columbia');
  });

  test('the last row is filed under Asia/Kamchatka', () => {
    const last = catalogue.rows[catalogue.rows.length - 1];
    expect([last.name, catalogue.zones[last.zone]]).toEqual(['Zvëzdnyj', 'Asia/Kamchatka']);
  });

  test('both Granadas lose the invisible mark after their names', () => {
    expect(catalogue.rows.filter((r) => /\p{Cf}/u.test(r.name))).toEqual([]);
    expect(named('Granada').map((r) => catalogue.countries[r.country]).sort()).toEqual(['Nicaragua', 'Spain']);
  });

  test('a correction that matches no place stops the derivation', () => {
    const renamed = places.map((p) => (p.NAME === 'Londonderry' ? { ...p, NAME: 'Derry' } : p));
    expect(() => correctionTargets(renamed)).toThrow('places: the correction for Londonderry matches 0 places');
  });
});

describe('round2', () => {
  test.each([
    [35.686963, 35.69],
    [51.499995, 51.5],
    [-0.118667, -0.12],
    // The source's own decimals decide, not the binary value just below them.
    [31.715, 31.72],
    [-8.685, -8.69],
    [7.345, 7.35],
    [-0.004, 0],
    [1e-7, 0],
    [-90, -90],
    [179.38, 179.38],
  ])('%d gives %d', (value, expected) => {
    expect(Object.is(round2(value), expected)).toBe(true);
  });
});

describe('parseZoneTab', () => {
  test('reads degrees, minutes and seconds with their signs, and skips comments', () => {
    const text = '# comment\nAU\t-3133+15905\tAustralia/Lord_Howe\tLord Howe Island\nUS\t+382232-0862041\tAmerica/Indiana/Marengo\n';
    const [lordHowe, marengo] = parseZoneTab(text);
    expect(lordHowe.zone).toBe('Australia/Lord_Howe');
    expect([round2(lordHowe.lat), round2(lordHowe.lon)]).toEqual([-31.55, 159.08]);
    expect([marengo.code, round2(marengo.lat), round2(marengo.lon)]).toEqual(['US', 38.38, -86.34]);
  });
});
