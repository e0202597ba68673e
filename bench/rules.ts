// Speed of the care rules: judging the whole care log into the rose state
// (as the rose screen does on every act and every 30 s), the daily-chance
// hash, and the per-zone formatter caches of the calendar.
// Run: npx tsx bench/rules.ts
// The sun calculator and the invitations have their own: bench/sun.ts.

import os from 'node:os';
import type { CareAct, CareEvent } from '../model/records';
import { addDays, localDay, localMinutes } from '../model/calendar';
import { dailyChance, makeCareEvent } from '../model/care';
import { roseState } from '../model/judge';
import { countFormatters } from '../model/testing/count-formatters';

const CURRENT = 'cUrrentKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_0123456789ab';
const PAST_ONE = 'pastOneKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_0123456789ab';
const PAST_TWO = 'pastTwoKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_0123456789ab';
const KEYS = [CURRENT, PAST_ONE, PAST_TWO];
const ZONE = 'Europe/Prague';
const DAY = 86_400_000;
const YEARS = 6;

let sink = 0;

/** A small deterministic generator, so every run judges the same logs. */
function generator(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

/**
 * A care log of `size` events spread over six years, in time order as the
 * store appends them: each of the three keys owns two years (the two past
 * keys' years came from rose files), with every act at times of day between
 * 07:00 and 22:00.
 */
function careLog(size: number): CareEvent[] {
  const next = generator(size);
  const acts: CareAct[] = ['water', 'shade', 'weed', 'petals'];
  const start = Date.UTC(2019, 0, 1);
  const span = YEARS * 365 * DAY;
  const rows: { ts: number; to: string; act: CareAct; amount: number }[] = [];
  for (let i = 0; i < size; i++) {
    const base = start + Math.floor((i / size) * span);
    const day = Math.floor(base / DAY) * DAY;
    const ts = day + Math.floor((7 + next() * 15) * 3_600_000);
    const to = KEYS[KEYS.length - 1 - Math.floor((i / size) * KEYS.length)];
    rows.push({ ts, to, act: acts[Math.floor(next() * acts.length)], amount: Math.round(next() * 100) / 100 });
  }
  // Made in time order, as the store reads its rows back.
  rows.sort((a, b) => a.ts - b.ts);
  return rows.map(({ ts, to, act, amount }) => makeCareEvent(ts, ZONE, to, to, act, '0.1.3', amount));
}

function shuffled<T>(items: readonly T[], seed: number): T[] {
  const next = generator(seed);
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(next() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

type Timing = { median: number; best: number; cpu: number };

/**
 * Ms per call of `run` after a warm-up, over about `budgetMs` of calls: the
 * median and the best wall time, and the process's CPU time per call, which
 * stays honest when other work shares the machine's cores.
 */
function msPerCall(run: () => void, budgetMs = 1500): Timing {
  for (let i = 0; i < 3; i++) run();
  const samples: number[] = [];
  const end = performance.now() + budgetMs;
  const cpuStart = process.cpuUsage();
  while (samples.length < 5 || (performance.now() < end && samples.length < 2000)) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  const cpuUsed = process.cpuUsage(cpuStart);
  samples.sort((a, b) => a - b);
  return {
    median: samples[Math.floor(samples.length / 2)],
    best: samples[0],
    cpu: (cpuUsed.user + cpuUsed.system) / 1000 / samples.length,
  };
}

const ms = (t: Timing) =>
  `${t.median.toFixed(3).padStart(8)} ms (best ${t.best.toFixed(3)}, cpu ${t.cpu.toFixed(3)})`;

function judgingSpeed(): void {
  const [load] = os.loadavg();
  console.log(`roseState: logs over ${YEARS} years, current key and two past keys, zone ${ZONE}`);
  console.log(`  (load average ${load.toFixed(2)} on ${os.cpus().length} cores; median and best wall ms, cpu ms per call)`);
  const now = Date.UTC(2025, 0, 2, 13);
  const sizes = [1_000, 10_000, 100_000];
  const rows: { size: number; ordered: Timing; mixed: Timing }[] = [];
  for (const size of sizes) {
    const log = careLog(size);
    const mixed = shuffled(log, 99);
    const state = roseState(log, KEYS, now, ZONE);
    const ordered = msPerCall(() => {
      sink += roseState(log, KEYS, now, ZONE).daysOfCare;
    });
    const unordered = msPerCall(() => {
      sink += roseState(mixed, KEYS, now, ZONE).water;
    });
    rows.push({ size, ordered, mixed: unordered });
    console.log(
      `  ${size.toLocaleString('en-US').padStart(7)} events: ${ms(ordered)} per call in time order, ` +
        `${ms(unordered)} shuffled  (stage ${state.stage}, ${state.daysOfCare} days of care)`,
    );
  }
  for (let i = 1; i < rows.length; i++) {
    const a = rows[i - 1];
    const b = rows[i];
    const nLogN = (b.size * Math.log2(b.size)) / (a.size * Math.log2(a.size));
    const ratio = (x: Timing, y: Timing) =>
      `x${(y.median / x.median).toFixed(2)} (best x${(y.best / x.best).toFixed(2)}, cpu x${(y.cpu / x.cpu).toFixed(2)})`;
    console.log(
      `  growth ${a.size.toLocaleString('en-US')} -> ${b.size.toLocaleString('en-US')}: ` +
        `${ratio(a.ordered, b.ordered)} in time order, ${ratio(a.mixed, b.mixed)} shuffled ` +
        `(n: x${(b.size / a.size).toFixed(2)}, n log n: x${nLogN.toFixed(2)})`,
    );
  }
}

function hashSpeed(): void {
  const days: string[] = [];
  for (let i = 0; i < 3650; i++) days.push(addDays('2020-01-01', i));
  const labels = ['weeds', 'petals', 'wind', 'wind-start', 'weed-count', 'petal-count'];
  for (let i = 0; i < 20_000; i++) sink += dailyChance(CURRENT, days[i % days.length], labels[i % labels.length]);
  let calls = 0;
  const start = performance.now();
  const end = start + 1500;
  let now = start;
  while (now < end) {
    for (let j = 0; j < 1000; j++, calls++) {
      sink += dailyChance(CURRENT, days[calls % days.length], labels[calls % labels.length]);
    }
    now = performance.now();
  }
  const seconds = (now - start) / 1000;
  console.log(
    `dailyChance: ${Math.round(calls / seconds).toLocaleString('en-US')} hashes/s ` +
      `(${((seconds * 1e6) / calls).toFixed(3)} µs each, ${CURRENT.length}-character key)`,
  );
}

function timeOnce(work: () => void): number {
  const start = performance.now();
  work();
  return performance.now() - start;
}

function formatterCaches(): void {
  console.log('formatters: built once per zone and kept');
  const zones = ['Asia/Tokyo', 'America/Santiago', 'Australia/Lord_Howe', 'Africa/Casablanca'];
  const instant = Date.UTC(2025, 5, 1, 12);
  for (const zone of zones) {
    let first = 0;
    let second = 0;
    const builtFirst = countFormatters(() => {
      first = timeOnce(() => {
        sink += localDay(instant, zone).length + localMinutes(instant, zone);
      });
    });
    const builtLater = countFormatters(() => {
      second = timeOnce(() => {
        sink += localDay(instant + DAY, zone).length + localMinutes(instant + DAY, zone);
      });
      for (let i = 0; i < 10_000; i++) sink += localDay(instant + i * 3_600_000, zone).length;
    });
    console.log(
      `  ${zone.padEnd(20)} first day+minute: ${first.toFixed(3).padStart(7)} ms, ${builtFirst} built; ` +
        `second: ${second.toFixed(3).padStart(6)} ms; 10,001 calls more: ${builtLater} built`,
    );
  }
  const count = 50_000;
  const perCall = timeOnce(() => {
    for (let i = 0; i < count; i++) sink += localDay(instant + i * 3_600_000, ZONE).length;
  });
  const perMinute = timeOnce(() => {
    for (let i = 0; i < count; i++) sink += localMinutes(instant + i * 60_000, ZONE);
  });
  console.log(
    `  cached: localDay ${((perCall * 1000) / count).toFixed(2)} µs per call, ` +
      `localMinutes ${((perMinute * 1000) / count).toFixed(2)} µs per call`,
  );
}

judgingSpeed();
hashSpeed();
formatterCaches();
if (!Number.isFinite(sink)) console.log('rules: unexpected result', sink);
