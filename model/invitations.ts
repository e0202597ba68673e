// The daily invitation (the town's sunset, or lowest or highest light where the
// sun does not set or rise), the window around it, and the light of day.

import { addDays, localDay } from './calendar';
import type { Instant } from './calendar';
import { sunDay } from './sun';
import type { SunDay, SunTown } from './sun';
import { MS_PER_MINUTE } from './time';

export const INVITATION = {
  /** The window opens this many minutes before the invitation. */
  beforeMinutes: 60,
  /** And closes this many minutes after it. */
  afterMinutes: 60,
  /** How far back an earlier opened petal may be recalled, in days. */
  nearDays: 3,
} as const;

export interface NextInvitation {
  readonly sun: SunDay;
  readonly at: Instant;
}

export interface NextSunEvent {
  readonly sun: SunDay;
  readonly at: Instant;
  readonly kind: 'sunrise' | 'invitation';
}

export type LightOfDay = 'golden' | 'day' | 'night';


export function invitationAt(sun: SunDay): Instant {
  switch (sun.kind) {
    case 'sun-sets':
      return sun.sunset;
    case 'polar-day':
      return sun.lowestLight;
    case 'polar-night':
      return sun.solarNoon;
  }
}

export function nextInvitation(now: Instant, town: SunTown): NextInvitation {
  if (typeof now !== 'number' || !Number.isFinite(now)) {
    throw new RangeError(`nextInvitation: now must be a finite instant, got ${String(now)}`);
  }
  const today = localDay(now, town.timeZone);
  // Yesterday first: its sunset or lowest light can fall after our midnight.
  for (let offset = -1; offset <= 2; offset++) {
    const sun = sunDay(addDays(today, offset), town);
    const at = invitationAt(sun);
    if (at >= now) return { sun, at };
  }
  throw new Error(`nextInvitation: no invitation within two days of ${today}`);
}

/** True from an hour before an invitation to an hour after it, both ends included. */
export function inInvitationWindow(now: Instant, town: SunTown): boolean {
  const { at } = nextInvitation(now - INVITATION.afterMinutes * MS_PER_MINUTE, town);
  return now >= at - INVITATION.beforeMinutes * MS_PER_MINUTE;
}

export function lightOfDay(now: Instant, town: SunTown): LightOfDay {
  // Only the current local day's sun counts, never yesterday's.
  const sun = sunDay(localDay(now, town.timeZone), town);
  const near = (t: Instant, before: number, after: number): boolean =>
    t - before * MS_PER_MINUTE <= now && now <= t + after * MS_PER_MINUTE;
  switch (sun.kind) {
    case 'polar-day':
      return near(sun.lowestLight, 60, 60) ? 'golden' : 'day';
    case 'polar-night':
      return near(sun.solarNoon, 90, 90) ? 'golden' : 'night';
    case 'sun-sets':
      if (near(sun.sunset, 45, 30) || near(sun.sunrise, 30, 30)) return 'golden';
      return sun.sunrise < now && now < sun.sunset ? 'day' : 'night';
  }
}

/** The coming sunrise while it is still ahead, otherwise the coming invitation. */
export function nextSunEvent(now: Instant, town: SunTown): NextSunEvent {
  const next = nextInvitation(now, town);
  if (next.sun.kind === 'sun-sets' && next.sun.sunrise >= now) {
    return { sun: next.sun, at: next.sun.sunrise, kind: 'sunrise' };
  }
  return { sun: next.sun, at: next.at, kind: 'invitation' };
}
