import { describe, expect, it, vi } from 'vitest';
import { engineKnowsZone, standIns, zoneChooser, type ZoneCheck } from './zone-stand-in';

/** An engine with older time-zone data: it knows only these zones. */
const olderEngine = (...zones: string[]): ZoneCheck => (zone) => zones.includes(zone);
const common = ['UTC', 'Europe/Prague', 'America/Santiago', 'America/Punta_Arenas', 'America/Denver', 'Europe/Kiev', 'Pacific/Enderbury'];

describe('the zone the garden keeps time by', () => {
  it.each([
    ['a known zone is kept', 'Europe/Prague', 'Europe/Prague', false],
    ['Coyhaique takes the zone of the same clock', 'America/Coyhaique', 'America/Punta_Arenas', true],
    ['Ciudad Juárez takes Mountain time', 'America/Ciudad_Juarez', 'America/Denver', true],
    ['a current name takes its older name', 'Europe/Kyiv', 'Europe/Kiev', true],
    ['Kanton takes its older name', 'Pacific/Kanton', 'Pacific/Enderbury', true],
    ['an unknown zone with no stand-in takes the device zone', 'Mars/Olympus_Mons', 'Asia/Tokyo', true],
  ])('%s', (_, wanted, kept, said) => {
    const warnings: string[] = [];
    const zoneFor = zoneChooser(olderEngine(...common, 'Asia/Tokyo'), { warn: (text: string) => warnings.push(text) });
    const device = vi.fn(() => 'Asia/Tokyo');
    expect(zoneFor(wanted, device)).toBe(kept);
    expect(zoneFor(wanted, device)).toBe(kept);
    // The device's zone is asked for only when the wanted one is not known.
    expect(device).toHaveBeenCalledTimes(said ? 2 : 0);
    expect(warnings).toEqual(
      said ? [`sunset: this device's time-zone data does not know "${wanted}"; the garden keeps time by ${kept}`] : [],
    );
  });

  it('ends at UTC when neither the zone, a stand-in nor the device zone is known', () => {
    const zoneFor = zoneChooser(olderEngine(), { warn: () => {} });
    expect(zoneFor('America/Coyhaique', () => 'Nowhere/Else')).toBe('UTC');
  });

  it('lists older names before zones of the same clock', () => {
    expect(standIns('America/Coyhaique')).toEqual(['America/Punta_Arenas']);
    expect(standIns('America/Argentina/Buenos_Aires')).toEqual(['America/Buenos_Aires']);
    expect(standIns('Europe/Prague')).toEqual([]);
  });

  it("asks the platform's formatter", () => {
    expect([engineKnowsZone('Europe/Prague'), engineKnowsZone('Mars/Olympus_Mons'), engineKnowsZone('')]).toEqual([true, false, false]);
  });
});
