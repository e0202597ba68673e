/** The zone names the platform's time zone database does not know. */
export function unknownZones(zones: readonly string[]): string[] {
  return zones.filter((zone) => {
    try {
      new Intl.DateTimeFormat('en', { timeZone: zone });
      return false;
    } catch {
      return true;
    }
  });
}
