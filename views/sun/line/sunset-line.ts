// Which sentence the sunset line says, and at which moment: the coming
// sunrise or tonight's sunset ("next"), or only ever the sunset ("sunset").
// Today and the time are both taken in the town's zone, never the device's.

import { localDay } from '../../../model/calendar';
import { nextInvitation, nextSunEvent } from '../../../model/invitations';
import type { Instant, Town } from '../../../model/records';
import { copy } from '../../../copy/deck';

export type SunsetOf = 'next' | 'sunset';

/** The deck's sunset sentences, by their key in `copy.sunset`. */
export type SunSentence = 'tonight' | 'tomorrow' | 'rises' | 'risesTomorrow' | 'polarDay' | 'polarNight';

export type SunMoment = { readonly sentence: SunSentence; readonly at: Instant };

type SunTown = Pick<Town, 'lat' | 'lon' | 'timeZone'>;

export function sunMoment(now: Instant, town: SunTown, of: SunsetOf = 'next'): SunMoment {
  const today = localDay(now, town.timeZone);
  const event = of === 'next' ? nextSunEvent(now, town) : { ...nextInvitation(now, town), kind: 'invitation' as const };
  if (event.kind === 'sunrise') {
    return { sentence: localDay(event.at, town.timeZone) > today ? 'risesTomorrow' : 'rises', at: event.at };
  }
  const sun = event.sun;
  switch (sun.kind) {
    case 'polar-day':
      return { sentence: 'polarDay', at: event.at };
    case 'polar-night':
      return { sentence: 'polarNight', at: event.at };
    case 'sun-sets':
      return { sentence: sun.day > today ? 'tomorrow' : 'tonight', at: event.at };
  }
}

// One formatter per locale and zone, for the life of the page.
const timeFormatters = new Map<string, Intl.DateTimeFormat>();

/** The clock time of an instant in a zone, hour and minute, as the locale writes it. */
export function timeText(at: Instant, timeZone: string, locale?: string): string {
  const key = `${locale ?? ''} ${timeZone}`;
  let formatter = timeFormatters.get(key);
  if (formatter === undefined) {
    formatter = new Intl.DateTimeFormat(locale, { timeZone, hour: 'numeric', minute: '2-digit' });
    timeFormatters.set(key, formatter);
  }
  return formatter.format(at);
}

/** The sentence for a town at a moment; `locale` is the device's unless given. */
export function sunsetSentence(town: Town, now: Instant, of: SunsetOf = 'next', locale?: string): string {
  const { sentence, at } = sunMoment(now, town, of);
  return copy.sunset[sentence](timeText(at, town.timeZone, locale), town.name);
}
