import { describe, expect, it } from 'vitest';
import { INVITATION, inInvitationWindow, invitationAt, lightOfDay, nextInvitation, nextSunEvent } from './invitations';
import { sunDay } from './sun';
import type { SunTown } from './sun';
import { atWallClock, wallClock } from './testing/wall-clock';

const prague: SunTown = { lat: 50.09, lon: 14.46, timeZone: 'Europe/Prague' };
const tromso: SunTown = { lat: 69.64, lon: 18.99, timeZone: 'Europe/Oslo' };

describe('INVITATION', () => {
  it('holds the window and the recall reach', () => {
    expect(INVITATION).toEqual({ beforeMinutes: 60, afterMinutes: 60, nearDays: 3 });
  });
});

describe('invitationAt', () => {
  it.each([
    { town: prague, day: '2025-06-21', want: '2025-06-21 21:15:38' }, // the sunset
    { town: tromso, day: '2025-06-21', want: '2025-06-22 00:46:00' }, // the lowest light
    { town: tromso, day: '2025-12-21', want: '2025-12-21 11:42:12' }, // the solar noon
  ])('$town.timeZone on $day', ({ town, day, want }) => {
    expect(wallClock(invitationAt(sunDay(day, town)), town.timeZone)).toBe(want);
  });
});

type Case = {
  at: string;
  light?: string;
  window?: boolean;
  invitation?: string;
  invitationDay?: string;
  event?: [kind: string, at: string];
};

// Local times of the town; each case checks whatever it names.
const cases: { town: SunTown; name: string; rows: Case[] }[] = [
  {
    town: prague,
    name: 'Prague around midsummer',
    rows: [
      { at: '2025-06-21 03:00', light: 'night', window: false, event: ['sunrise', '2025-06-21 04:52:23'] },
      { at: '2025-06-21 04:20', light: 'night' },
      { at: '2025-06-21 04:30', light: 'golden' },
      { at: '2025-06-21 05:22', light: 'golden' },
      { at: '2025-06-21 05:23', light: 'day' },
      {
        at: '2025-06-21 10:00',
        light: 'day',
        window: false,
        invitation: '2025-06-21 21:15:38',
        invitationDay: '2025-06-21',
        event: ['invitation', '2025-06-21 21:15:38'],
      },
      { at: '2025-06-21 20:10', light: 'day', window: false },
      { at: '2025-06-21 20:15:38', window: false },
      { at: '2025-06-21 20:15:39', window: true },
      { at: '2025-06-21 20:20', light: 'day', window: true },
      { at: '2025-06-21 20:30:38', light: 'day' },
      { at: '2025-06-21 20:30:39', light: 'golden' },
      {
        at: '2025-06-21 21:30',
        light: 'golden',
        window: true,
        invitation: '2025-06-22 21:15:48',
        invitationDay: '2025-06-22',
        event: ['sunrise', '2025-06-22 04:52:38'],
      },
      { at: '2025-06-21 21:45', light: 'golden' },
      { at: '2025-06-21 21:46', light: 'night' },
      { at: '2025-06-21 22:10', light: 'night', window: true },
      { at: '2025-06-21 22:15:38', window: true },
      { at: '2025-06-21 22:15:39', window: false },
      { at: '2025-06-21 22:20', light: 'night', window: false },
    ],
  },
  {
    town: tromso,
    name: 'Tromsø in polar day',
    rows: [
      {
        at: '2025-06-21 12:00',
        light: 'day',
        window: false,
        invitation: '2025-06-22 00:46:00',
        invitationDay: '2025-06-21',
        event: ['invitation', '2025-06-22 00:46:00'],
      },
      { at: '2025-06-21 23:45', window: false },
      { at: '2025-06-21 23:50', light: 'golden', window: true },
      // The current day's lowest light is now a day away, but yesterday's window is still open.
      { at: '2025-06-22 00:10', light: 'day', window: true, invitation: '2025-06-22 00:46:00', invitationDay: '2025-06-21' },
      { at: '2025-06-22 01:46:00', window: true },
      { at: '2025-06-22 01:46:01', window: false },
      { at: '2025-06-22 01:00', invitation: '2025-06-23 00:46:13', invitationDay: '2025-06-22' },
    ],
  },
  {
    town: tromso,
    name: 'Tromsø in polar night',
    rows: [
      {
        at: '2025-12-21 09:00',
        light: 'night',
        window: false,
        invitation: '2025-12-21 11:42:12',
        event: ['invitation', '2025-12-21 11:42:12'],
      },
      { at: '2025-12-21 10:11', light: 'night' },
      { at: '2025-12-21 10:30', light: 'golden', window: false },
      { at: '2025-12-21 10:42:12', window: false },
      { at: '2025-12-21 10:42:13', window: true },
      { at: '2025-12-21 13:12', light: 'golden', window: false },
      { at: '2025-12-21 13:13', light: 'night' },
    ],
  },
];

describe.each(cases)('$name', ({ town, rows }) => {
  const zone = town.timeZone;
  it.each(rows)('at $at', (row) => {
    const now = atWallClock(row.at, zone);
    if (row.light !== undefined) expect(lightOfDay(now, town)).toBe(row.light);
    if (row.window !== undefined) expect(inInvitationWindow(now, town)).toBe(row.window);
    if (row.invitation !== undefined) {
      const next = nextInvitation(now, town);
      expect(wallClock(next.at, zone)).toBe(row.invitation);
      expect(next.at).toBe(invitationAt(next.sun));
      if (row.invitationDay !== undefined) expect(next.sun.day).toBe(row.invitationDay);
    }
    if (row.event !== undefined) {
      const event = nextSunEvent(now, town);
      expect([event.kind, wallClock(event.at, zone)]).toEqual(row.event);
    }
  });
});

describe('nextInvitation', () => {
  it('finds yesterday’s sunset when it falls after midnight', () => {
    // Far west of its zone's meridian and far north, the midsummer sun sets
    // after local midnight; the invitation then belongs to the day before.
    const town: SunTown = { lat: 65, lon: -150, timeZone: 'America/Anchorage' };
    const sun = sunDay('2025-06-10', town);
    expect(sun.kind).toBe('sun-sets');
    if (sun.kind !== 'sun-sets') return;
    expect(wallClock(sun.sunset, town.timeZone).slice(0, 10)).toBe('2025-06-11');
    const next = nextInvitation(sun.sunset - 10 * 60_000, town);
    expect(next.sun.day).toBe('2025-06-10');
    expect(next.at).toBe(sun.sunset);
  });

  it('is never in the past and never more than about a day ahead, all 2025 in Prague and Tromsø', () => {
    for (const town of [prague, tromso]) {
      for (let now = Date.UTC(2025, 0, 1); now < Date.UTC(2026, 0, 1); now += 7 * 3_600_000 + 13 * 60_000) {
        const { at } = nextInvitation(now, town);
        expect(at).toBeGreaterThanOrEqual(now);
        expect(at - now).toBeLessThan(26 * 3_600_000);
      }
    }
  });

  it.each([
    { now: NaN, message: 'nextInvitation: now must be a finite instant, got NaN' },
    { now: Infinity, message: 'nextInvitation: now must be a finite instant, got Infinity' },
    { now: -Infinity, message: 'nextInvitation: now must be a finite instant, got -Infinity' },
    { now: '1750000000000', message: 'nextInvitation: now must be a finite instant, got 1750000000000' },
  ])('refuses $now', ({ now, message }) => {
    const call = () => nextInvitation(now as number, prague);
    expect(call).toThrow(RangeError);
    expect(call).toThrow(message);
  });

  it('lets a bad town fail in the sun calculator', () => {
    expect(() => nextInvitation(0, { ...prague, lat: 91 })).toThrow('sunDay: latitude 91 is outside -90..90');
    expect(() => nextInvitation(0, { ...prague, timeZone: 'Nowhere/Atall' })).toThrow(RangeError);
  });
});

describe('nextSunEvent', () => {
  it('announces the invitation in polar night, where there is no sunrise', () => {
    const now = atWallClock('2025-12-21 05:00', tromso.timeZone);
    const event = nextSunEvent(now, tromso);
    expect(event.kind).toBe('invitation');
    expect(event.sun.kind).toBe('polar-night');
  });
});
