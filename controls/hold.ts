// How long a success state stays: the --tesk-dur-hold token read as a time.

export const defaultHoldMs = 1400;
export const shortestHoldMs = 900;

/** A CSS time ("1400ms", "1.4s", "0") in milliseconds, or undefined. */
export function parseTime(text: string): number | undefined {
  const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)(ms|s)?\s*$/i.exec(text);
  if (!match) return undefined;
  const amount = Number(match[1]);
  const unit = match[2]?.toLowerCase();
  if (!Number.isFinite(amount)) return undefined;
  if (unit === undefined) return amount === 0 ? 0 : undefined;
  return unit === 's' ? amount * 1000 : amount;
}

/**
 * The hold time for a token value: zero or unreadable gives the default
 * (reduced motion sets the token to 0 ms, yet the tick must still be seen),
 * anything shorter than the floor is raised to it.
 */
export function holdTimeFrom(text: string | null | undefined): number {
  const ms = text == null ? undefined : parseTime(text);
  if (ms === undefined || ms === 0) return defaultHoldMs;
  return Math.max(ms, shortestHoldMs);
}

/** Reads the hold time from the root element's computed style. */
export function readHoldTime(): number {
  if (typeof document === 'undefined' || typeof getComputedStyle !== 'function') return defaultHoldMs;
  try {
    return holdTimeFrom(getComputedStyle(document.documentElement).getPropertyValue('--tesk-dur-hold'));
  } catch {
    return defaultHoldMs;
  }
}
