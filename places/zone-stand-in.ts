// A zone the engine's time-zone data lacks, and what the garden keeps time
// by instead. The town catalogue and a saved town may name a zone newer than
// the engine's data (America/Coyhaique is not in WebKitGTK's on Debian 12);
// every formatter made for it throws, so the garden takes a zone that keeps
// the same clock for that town, else the device's own.

import { zoneGuessTable } from './zone-guess-data';

/** Whether the engine can format in a zone. */
export type ZoneCheck = (zone: string) => boolean;

/**
 * Zones that older time-zone data lacks, each with an older zone that keeps
 * the same clock today for the towns it covers.
 */
const sameClock: ReadonlyMap<string, string> = new Map([
  // Aysén keeps UTC−3 all year from 2025, as Magallanes has since 2016.
  ['America/Coyhaique', 'America/Punta_Arenas'],
  // Ciudad Juárez follows the United States' Mountain time from 2022.
  ['America/Ciudad_Juarez', 'America/Denver'],
]);

/** The older names the zone guess table lists for each current zone name. */
let olderNames: Map<string, string[]> | undefined;

function olderNamesOf(zone: string): readonly string[] {
  if (!olderNames) {
    olderNames = new Map();
    for (const line of zoneGuessTable.split('\n')) {
      const alias = line.indexOf('=');
      if (alias < 0) continue;
      const current = line.slice(alias + 1);
      olderNames.set(current, [...(olderNames.get(current) ?? []), line.slice(0, alias)]);
    }
  }
  return olderNames.get(zone) ?? [];
}

/** The zones that may stand in for `zone`, best first: its older names, then one of the same clock. */
export function standIns(zone: string): string[] {
  const same = sameClock.get(zone);
  return [...olderNamesOf(zone), ...(same === undefined ? [] : [same, ...olderNamesOf(same)])];
}

const known = new Map<string, boolean>();

/** The page's engine: a zone is known when a formatter can be made for it. */
export const engineKnowsZone: ZoneCheck = (zone) => {
  let answer = known.get(zone);
  if (answer === undefined) {
    try {
      new Intl.DateTimeFormat('en', { timeZone: zone });
      answer = true;
    } catch {
      answer = false;
    }
    known.set(zone, answer);
  }
  return answer;
};

export type ZoneLog = Pick<Console, 'warn'>;

/**
 * Gives the zone the garden keeps time by for a wanted zone: the zone itself
 * when the engine knows it, else its first known stand-in, else `fallback`
 * (the device's zone, asked for only then), else UTC. Each replacement is
 * said once.
 */
export function zoneChooser(knows: ZoneCheck = engineKnowsZone, log: ZoneLog = console): (zone: string, fallback: () => string) => string {
  const chosen = new Map<string, string>();
  return (zone, fallback) => {
    if (knows(zone)) return zone;
    const device = fallback();
    const key = `${zone}\n${device}`;
    const kept = chosen.get(key);
    if (kept !== undefined) return kept;
    const use = [...standIns(zone), device].find(knows) ?? 'UTC';
    log.warn(`sunset: this device's time-zone data does not know ${JSON.stringify(zone)}; the garden keeps time by ${use}`);
    chosen.set(key, use);
    return use;
  };
}
