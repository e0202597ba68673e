/**
 * The arriving records whose keys are neither held nor seen earlier among the
 * arriving, in arrival order. Neither list is changed.
 */
export function unseenByKey<T>(held: Iterable<T>, arriving: readonly T[], keyOf: (record: T) => string): T[] {
  const seen = new Set<string>();
  for (const record of held) seen.add(keyOf(record));
  const kept: T[] = [];
  for (const record of arriving) {
    const key = keyOf(record);
    if (seen.has(key)) continue;
    seen.add(key);
    kept.push(record);
  }
  return kept;
}
