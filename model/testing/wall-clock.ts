// Test helpers that read and set a town's wall clock, independent of the
// process's own time zone.

const readers = new Map<string, Intl.DateTimeFormat>();

function reader(timeZone: string): Intl.DateTimeFormat {
  let formatter = readers.get(timeZone);
  if (formatter === undefined) {
    formatter = new Intl.DateTimeFormat('en-CA', {
      timeZone,
      calendar: 'gregory',
      numberingSystem: 'latn',
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
    });
    readers.set(timeZone, formatter);
  }
  return formatter;
}

/** "YYYY-MM-DD HH:MM:SS" as the zone's clocks read the instant (seconds truncated). */
export function wallClock(instant: number, timeZone: string): string {
  const parts: Record<string, string> = {};
  for (const part of reader(timeZone).formatToParts(instant)) parts[part.type] = part.value;
  return `${parts.year}-${parts.month}-${parts.day} ${parts.hour}:${parts.minute}:${parts.second}`;
}

/** The instant at which the zone's clocks read `text` ("YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"). */
export function atWallClock(text: string, timeZone: string): number {
  const match = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text);
  if (match === null) throw new Error(`wallClock: cannot read '${text}'`);
  const [, y, mo, d, h, mi, s] = match;
  const asUtc = Date.UTC(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s ?? '0'));
  // Guess with the offset at the UTC reading, then correct once with the
  // offset at the guess (enough away from the hour a clock change skips).
  let instant = asUtc;
  for (let i = 0; i < 2; i++) instant = asUtc - (readAsUtc(instant, timeZone) - instant);
  if (wallClock(instant, timeZone) !== `${text.length === 16 ? `${text}:00` : text}`) {
    throw new Error(`wallClock: ${text} does not occur in ${timeZone}`);
  }
  return instant;
}

function readAsUtc(instant: number, timeZone: string): number {
  const parts: Record<string, string> = {};
  for (const part of reader(timeZone).formatToParts(instant)) parts[part.type] = part.value;
  return Date.UTC(
    Number(parts.year),
    Number(parts.month) - 1,
    Number(parts.day),
    Number(parts.hour),
    Number(parts.minute),
    Number(parts.second),
  );
}
