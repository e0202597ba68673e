// Calls per second of the sun calculator and the daily invitation, over a
// spread of towns and days so that no single case dominates.
// Run: npx tsx bench/sun.ts

import { addDays } from '../model/calendar';
import { nextInvitation } from '../model/invitations';
import { sunDay } from '../model/sun';
import type { SunTown } from '../model/sun';

const towns: readonly SunTown[] = [
  { lat: 50.09, lon: 14.46, timeZone: 'Europe/Prague' },
  { lat: 0, lon: 0, timeZone: 'UTC' },
  { lat: 69.64, lon: 18.99, timeZone: 'Europe/Oslo' },
  { lat: 1.87, lon: -157.33, timeZone: 'Pacific/Kiritimati' },
  { lat: -36.85, lon: 174.76, timeZone: 'Pacific/Auckland' },
  { lat: 40.71, lon: -74.01, timeZone: 'America/New_York' },
  { lat: 35.68, lon: 139.69, timeZone: 'Asia/Tokyo' },
];

const days: string[] = [];
for (let i = 0; i < 365; i++) days.push(addDays('2025-01-01', i));

// Instants spread over 2025, about 5 h 17 min apart, so every hour of the day occurs.
const instants: number[] = [];
for (let t = Date.UTC(2025, 0, 1); t < Date.UTC(2026, 0, 1); t += 19_037_000) instants.push(t);

let sink = 0;

function measure(name: string, run: (i: number) => number, seconds = 1.5): void {
  // Warm up the code and the formatter caches first.
  for (let i = 0; i < 2000; i++) sink += run(i);
  let calls = 0;
  const start = performance.now();
  const end = start + seconds * 1000;
  let now = start;
  while (now < end) {
    for (let j = 0; j < 500; j++) sink += run(calls++);
    now = performance.now();
  }
  const elapsed = (now - start) / 1000;
  const perSecond = calls / elapsed;
  console.log(
    `${name.padEnd(16)} ${Math.round(perSecond).toLocaleString('en-US').padStart(10)} calls/s  ` +
      `(${((1e6 * elapsed) / calls).toFixed(2)} µs per call, ${calls} calls)`,
  );
}

console.log(`sun: ${towns.length} towns, ${days.length} days, ${instants.length} instants`);
measure('sunDay', (i) => sunDay(days[i % days.length], towns[i % towns.length]).solarNoon);
measure('nextInvitation', (i) => nextInvitation(instants[i % instants.length], towns[i % towns.length]).at);
if (!Number.isFinite(sink)) console.log('sun: unexpected result', sink);
