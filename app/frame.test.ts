import { afterEach, describe, expect, test, vi } from 'vitest';
import type { GardenerLook, SunsetPlace, Town } from '../model/records';
import { defaultGardenerLook } from '../model/records';
import { Frame, gardenZone, shownTown } from './frame.svelte';
import type { GardenerServices, Notice, SunsetServices } from '../views/services';
import { zoneChooser } from '../places/zone-stand-in';

const prague: Town = { name: 'Prague', region: 'Prague', country: 'Czechia', lat: 50.08, lon: 14.47, timeZone: 'Europe/Prague' };
const lisbon: Town = { name: 'Lisbon', region: '', country: 'Portugal', lat: 38.72, lon: -9.13, timeZone: 'Europe/Lisbon' };
const atPrague: SunsetPlace = { kind: 'town', town: prague };
const deviceZonePlace: SunsetPlace = { kind: 'device-zone' };
const look: GardenerLook = { ...defaultGardenerLook };

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function sunsetServices(load: () => Promise<SunsetPlace | null>, save = vi.fn(async () => {})) {
  const listeners = new Set<(notice: Notice) => void>();
  let clock = 1000;
  const services: SunsetServices = {
    guess: lisbon,
    search: async () => [],
    loadSunsetPlace: load,
    saveSunsetPlace: save,
    now: () => (clock += 1000),
    onChange: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  const notify = (notice: Notice = 'place') => listeners.forEach((listener) => listener(notice));
  return { services, notify, listeners };
}

function gardenerServices(load: () => Promise<GardenerLook | null>, save = vi.fn(async () => {})): GardenerServices {
  return { loadGardener: load, saveGardener: save };
}

afterEach(() => vi.useRealTimers());

describe('worked-out values', () => {
  test.each([
    ['a town', atPrague, lisbon, prague, 'Europe/Prague'],
    ['the device zone', deviceZonePlace, lisbon, lisbon, 'Asia/Tokyo'],
    ['nothing yet', null, lisbon, lisbon, 'Asia/Tokyo'],
    ['the device zone with no guess', deviceZonePlace, null, null, 'Asia/Tokyo'],
  ] as const)('%s', (_, place, guess, town, zone) => {
    expect(shownTown(place, () => guess)).toBe(town);
    expect(gardenZone(place, () => 'Asia/Tokyo')).toBe(zone);
  });

  test('without any known zone the garden keeps UTC', () => {
    expect(gardenZone(deviceZonePlace, () => undefined)).toBe('UTC');
    expect(new Frame(() => ({})).gardenZone).toBe('UTC');
  });
});

describe('the gardener', () => {
  test.each([
    ['a saved look', look, 'set', true],
    ['nothing saved', null, 'asking', true],
  ] as const)('%s', async (_, saved, state, kept) => {
    const load = async (): Promise<GardenerLook | null> => saved;
    const chosen = saved;
    const frame = new Frame(() => ({ gardener: gardenerServices(load), deviceZone: 'UTC' }));
    expect(frame.gardener).toBe('loading');
    frame.start();
    await settle();
    expect([frame.gardener, frame.chosenLook, frame.gardenerKept]).toEqual([state, chosen, kept]);
  });

  test('a failed read asks again, and the hint stays until a save succeeds', async () => {
    const log = { error: vi.fn() };
    const save = vi.fn().mockRejectedValueOnce(new Error('full')).mockResolvedValue(undefined);
    const frame = new Frame(() => ({ gardener: gardenerServices(() => Promise.reject(new Error('gone')), save), deviceZone: 'UTC' }), log);
    frame.start();
    await settle();
    expect(log.error).toHaveBeenCalledWith('gardener: the device could not read the saved gardener; asking again', new Error('gone'));
    expect([frame.gardener, frame.asksGardener, frame.showsGardenerHint]).toEqual(['asking', true, false]);

    frame.chooseGardener(look);
    expect([frame.gardener, frame.look, frame.showsGardenerHint]).toEqual(['set', look, true]);
    await settle();
    expect(log.error).toHaveBeenCalledWith('gardener: the device could not keep the gardener', new Error('full'));
    expect(frame.showsGardenerHint).toBe(true);

    frame.changeGardener();
    expect([frame.asksGardener, frame.showsGardenerHint]).toEqual([true, false]);
    frame.chooseGardener(look);
    await settle();
    expect([frame.changingGardener, frame.gardenerKept, frame.showsGardenerHint]).toEqual([false, true, false]);
  });

  test("a chosen look is saved a moment later, after the reads the rose screen asks for in the same turn", async () => {
    const save = vi.fn().mockResolvedValue(undefined);
    const frame = new Frame(() => ({ gardener: gardenerServices(async () => null, save), deviceZone: 'UTC' }));
    frame.start();
    await settle();
    frame.chooseGardener(look);
    await Promise.resolve();
    expect([frame.gardener, save.mock.calls.length]).toEqual(['set', 0]);
    await settle();
    expect(save).toHaveBeenCalledWith(look);
    expect(frame.gardenerKept).toBe(true);
  });

  test('without gardener services the default look is set and never asked for', () => {
    const frame = new Frame(() => ({ deviceZone: 'UTC' }));
    frame.start();
    expect([frame.gardener, frame.look, frame.asksGardener]).toEqual(['set', defaultGardenerLook, false]);
  });
});

describe('the sunset place', () => {
  test('a saved town is read at start; the clock follows every minute until stopped', async () => {
    vi.useFakeTimers();
    const { services, listeners } = sunsetServices(async () => atPrague);
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'UTC' }));
    const stop = frame.start();
    expect([frame.place, frame.clock]).toEqual(['loading', 2000]);
    await vi.advanceTimersByTimeAsync(0);
    expect([frame.place, frame.shownTown, frame.gardenZone]).toEqual(['set', prague, 'Europe/Prague']);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(frame.clock).toBe(3000);
    stop();
    await vi.advanceTimersByTimeAsync(120_000);
    expect([frame.clock, listeners.size]).toEqual([3000, 0]);
  });

  test('a saved town is shown without asking for the guess or the device zone; without a town both are asked for', async () => {
    const asked: string[] = [];
    const { services } = sunsetServices(async () => atPrague);
    const counted: SunsetServices = {
      ...services,
      get guess() {
        asked.push('guess');
        return lisbon;
      },
    };
    const props = {
      sunset: counted,
      get deviceZone() {
        asked.push('device zone');
        return 'Asia/Tokyo';
      },
    };
    const frame = new Frame(() => props);
    frame.start();
    await settle();
    expect([frame.shownTown, frame.gardenZone, asked]).toEqual([prague, 'Europe/Prague', []]);
    frame.choosePlace(deviceZonePlace);
    expect([frame.shownTown, frame.gardenZone]).toEqual([lisbon, 'Asia/Tokyo']);
    expect(asked).toEqual(expect.arrayContaining(['guess', 'device zone']));
  });

  test('a saved town whose zone the engine lacks is shown, keeping time by its stand-in', async () => {
    const coyhaique: Town = { name: 'Coyhaique', region: 'Aysén', country: 'Chile', lat: -45.57, lon: -72.07, timeZone: 'America/Coyhaique' };
    const { services } = sunsetServices(async () => ({ kind: 'town', town: coyhaique }));
    const warnings: string[] = [];
    const zoneInUse = zoneChooser((zone) => zone !== 'America/Coyhaique', { warn: (text: string) => warnings.push(text) });
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'Asia/Tokyo' }), { error: vi.fn() }, zoneInUse);
    frame.start();
    await settle();
    expect([frame.place, frame.gardenZone, frame.shownTown]).toEqual([
      'set',
      'America/Punta_Arenas',
      { ...coyhaique, timeZone: 'America/Punta_Arenas' },
    ]);
    expect(frame.sunsetPlace).toEqual({ kind: 'town', town: coyhaique });
    expect(warnings).toHaveLength(1);
  });

  test('a failed read asks again and clears the kept flag', async () => {
    const log = { error: vi.fn() };
    const { services } = sunsetServices(() => Promise.reject(new Error('gone')));
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'UTC' }), log);
    frame.start();
    await settle();
    expect([frame.place, frame.townKept]).toEqual(['asking', false]);
    expect(log.error).toHaveBeenCalledWith('sunset: the device could not read the saved town; asking again', new Error('gone'));
  });

  test('choosing keeps the place for the visit even when the save fails', async () => {
    const log = { error: vi.fn() };
    const { services } = sunsetServices(async () => null, vi.fn().mockRejectedValue(new Error('full')));
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'Asia/Tokyo' }), log);
    frame.start();
    await settle();
    expect(frame.place).toBe('asking');
    const before = frame.clock;
    frame.choosePlace(deviceZonePlace);
    expect([frame.place, frame.guessed, frame.shownTown, frame.gardenZone]).toEqual(['set', true, lisbon, 'Asia/Tokyo']);
    expect(frame.clock).toBeGreaterThan(before);
    await settle();
    expect(frame.townKept).toBe(false);
    expect(log.error).toHaveBeenCalledWith('sunset: the device could not keep the town', new Error('full'));
  });

  test('a town chosen on another page is taken in, and leaves a change in progress open', async () => {
    let saved: SunsetPlace | null = deviceZonePlace;
    const { services, notify } = sunsetServices(async () => saved);
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'UTC' }));
    frame.start();
    await settle();
    frame.changeTown();
    saved = atPrague;
    notify();
    await settle();
    expect([frame.place, frame.shownTown, frame.changingTown]).toEqual(['set', prague, true]);
    saved = null;
    notify();
    await settle();
    expect(frame.sunsetPlace).toBe(atPrague);
  });

  test('only a notice of the place is taken in, not one of the log or the gardener', async () => {
    let saved: SunsetPlace | null = deviceZonePlace;
    const load = vi.fn(async () => saved);
    const { services, notify } = sunsetServices(load);
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'UTC' }));
    frame.start();
    await settle();
    saved = atPrague;
    notify('log');
    notify('gardener');
    await settle();
    expect([load.mock.calls.length, frame.sunsetPlace]).toEqual([1, deviceZonePlace]);
    notify('place');
    await settle();
    expect([load.mock.calls.length, frame.sunsetPlace]).toEqual([2, atPrague]);
  });

  test('a failed re-read after a notice changes nothing', async () => {
    const log = { error: vi.fn() };
    const load = vi.fn().mockResolvedValueOnce(atPrague).mockRejectedValue(new Error('gone'));
    const { services, notify } = sunsetServices(load);
    const frame = new Frame(() => ({ sunset: services, deviceZone: 'UTC' }), log);
    frame.start();
    await settle();
    notify();
    await settle();
    expect([frame.place, frame.sunsetPlace, frame.townKept]).toEqual(['set', atPrague, true]);
    expect(log.error).toHaveBeenCalledWith('sunset: could not read the town another tab chose', new Error('gone'));
  });

  test('without sunset services nothing is read and a choice is ignored', () => {
    const frame = new Frame(() => ({ deviceZone: 'UTC' }));
    frame.start();
    frame.choosePlace(atPrague);
    expect([frame.place, frame.sunsetPlace, frame.clock]).toEqual(['loading', null, 0]);
  });
});

describe('the main slot', () => {
  const slot = (frame: Frame) => ({
    gardener: frame.asksGardener,
    rose: frame.showsRose,
    town: frame.asksTown,
    sun: frame.showsSun,
  });
  const only = (...shown: (keyof ReturnType<typeof slot>)[]) => ({
    gardener: shown.includes('gardener'),
    rose: shown.includes('rose'),
    town: shown.includes('town'),
    sun: shown.includes('sun'),
  });

  test('a first visit: the gardener alone, then the rose with the town choice, then the sun area', async () => {
    const { services } = sunsetServices(async () => null);
    const frame = new Frame(() => ({ sunset: services, gardener: gardenerServices(async () => null), deviceZone: 'UTC' }));
    expect(slot(frame)).toEqual(only());
    frame.start();
    await settle();
    expect(slot(frame)).toEqual(only('gardener'));
    frame.chooseGardener(look);
    // The town question waits under the rose until she stands, so she never pushes it down.
    expect(slot(frame)).toEqual(only('rose'));
    frame.roseStands(true);
    expect(slot(frame)).toEqual(only('rose', 'town'));
    frame.choosePlace(atPrague);
    expect(slot(frame)).toEqual(only('rose', 'sun'));
    frame.changeTown();
    expect(slot(frame)).toEqual(only('rose', 'town'));
    frame.cancelTownChange();
    expect(slot(frame)).toEqual(only('rose', 'sun'));
    frame.changeGardener();
    frame.roseStands(false);
    expect(slot(frame)).toEqual(only('gardener'));
    frame.cancelGardenerChange();
    expect(slot(frame)).toEqual(only('rose'));
    frame.roseStands(true);
    expect(slot(frame)).toEqual(only('rose', 'sun'));
    frame.changeTown();
    frame.changeGardener();
    frame.roseStands(false);
    expect(slot(frame)).toEqual(only('gardener'));
    frame.chooseGardener(look);
    frame.roseStands(true);
    expect(slot(frame)).toEqual(only('rose', 'town'));
  });

  test('a saved garden: the sun area waits for the rose above it, and shows at once without a rose screen', async () => {
    const frame = new Frame(() => ({ sunset: sunsetServices(async () => atPrague).services, gardener: gardenerServices(async () => look), deviceZone: 'UTC' }));
    frame.start();
    await settle();
    expect(slot(frame)).toEqual(only('rose'));
    frame.roseStands(true);
    expect(slot(frame)).toEqual(only('rose', 'sun'));
  });

  test.each([
    ['the gardener still loading, a place set', 'loading', 'set', only('sun')],
    // She waits for the place, so that she is built once, in her garden's zone.
    ['the gardener set, the place still loading', 'set', 'loading', only()],
    ['both still loading', 'loading', 'loading', only()],
    ['the gardener set, no place saved', 'set', 'asking', only('rose', 'town')],
    ['the gardener asked for, a place set', 'asking', 'set', only('gardener')],
  ] as const)('%s', async (_, gardener, place, expected) => {
    const never = () => new Promise<never>(() => {});
    const gardenerLoad = gardener === 'loading' ? never : async () => (gardener === 'set' ? look : null);
    const placeLoad = place === 'loading' ? never : async () => (place === 'set' ? atPrague : null);
    const frame = new Frame(() => ({ sunset: sunsetServices(placeLoad).services, gardener: gardenerServices(gardenerLoad), deviceZone: 'UTC' }));
    frame.start();
    await settle();
    frame.roseStands(true);
    expect([frame.gardener, frame.place]).toEqual([gardener, place]);
    expect(slot(frame)).toEqual(expected);
  });

  test('without a wiring there is no rose and no gardener choice; without sunset services no town or sun', async () => {
    const withSunset = new Frame(() => ({ sunset: sunsetServices(async () => atPrague).services, deviceZone: 'UTC' }));
    withSunset.start();
    await settle();
    expect(slot(withSunset)).toEqual(only('sun'));
    const withGardener = new Frame(() => ({ gardener: gardenerServices(async () => look), deviceZone: 'UTC' }));
    withGardener.start();
    await settle();
    expect(slot(withGardener)).toEqual(only('rose'));
  });

  test('a town chosen on another page replaces the town choice while asking', async () => {
    let saved: SunsetPlace | null = null;
    const { services, notify } = sunsetServices(async () => saved);
    const frame = new Frame(() => ({ sunset: services, gardener: gardenerServices(async () => look), deviceZone: 'UTC' }));
    frame.start();
    await settle();
    frame.roseStands(true);
    expect(slot(frame)).toEqual(only('rose', 'town'));
    const before = frame.clock;
    saved = atPrague;
    notify();
    await settle();
    expect(slot(frame)).toEqual(only('rose', 'sun'));
    expect(frame.clock).toBeGreaterThan(before);
  });
});
