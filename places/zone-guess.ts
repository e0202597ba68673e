// The town that stands for a time zone, for the garden's sun before the
// player has chosen a town. Small enough to live in the main page, so the
// guess is there at once without the town catalogue.

import type { Town } from '../model/records';
import { zoneGuessTable } from './zone-guess-data';

type Entry = {
  readonly name: string;
  readonly country: string;
  readonly lat: number;
  readonly lon: number;
};

// A Map, not an object: a lookup must never reach "constructor" or "__proto__".
let entries: Map<string, Entry> | undefined;

function table(): Map<string, Entry> {
  if (entries) return entries;
  const map = new Map<string, Entry>();
  const aliases: [string, string][] = [];
  for (const line of zoneGuessTable.split('\n')) {
    const alias = line.indexOf('=');
    if (alias >= 0) {
      aliases.push([line.slice(0, alias), line.slice(alias + 1)]);
      continue;
    }
    const [zone, name, country, lat, lon] = line.split('|');
    map.set(zone, { name, country, lat: Number(lat), lon: Number(lon) });
  }
  for (const [older, current] of aliases) {
    const entry = map.get(current);
    if (entry) map.set(older, entry);
  }
  entries = map;
  return map;
}

/** Every zone name the table knows, current names first and older names last. */
export function guessedZones(): string[] {
  return [...table().keys()];
}

/**
 * The town that stands for an IANA zone name (compared exactly), or null.
 * The town keeps the zone name that was asked for, older names included.
 */
export function guessTown(zone: string): Town | null {
  const entry = table().get(zone);
  if (!entry) return null;
  return { name: entry.name, region: '', country: entry.country, lat: entry.lat, lon: entry.lon, timeZone: zone };
}
