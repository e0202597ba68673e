// Whether this device has room to keep what a rose file brings, asked of the
// platform's storage estimate before anything is written.

/** The part of the Storage Manager that estimates room. */
export type StorageEstimator = { readonly estimate?: () => Promise<StorageEstimate> };

/**
 * The room a file of `bytes` may take once kept: its rows, their index and the
 * engine's journal while the merge is written take more than the text, so
 * twice the file's size and a megabyte besides.
 */
export function roomNeeded(bytes: number): number {
  return 2 * bytes + 1024 * 1024;
}

/** True or false when the platform can say whether a file of `bytes` fits; null when it cannot. */
export async function hasRoomFor(bytes: number, storage: StorageEstimator | null | undefined): Promise<boolean | null> {
  if (typeof storage?.estimate !== 'function') return null;
  try {
    const { quota, usage } = await storage.estimate();
    if (typeof quota !== 'number' || typeof usage !== 'number') return null;
    return quota - usage >= roomNeeded(bytes);
  } catch {
    return null;
  }
}

/** What a failure while keeping a rose file's records was, as the player is told it. */
export type KeepFailure = 'no-room' | 'not-kept';

/**
 * A storage error that says the disk or the quota is full gives 'no-room';
 * any other failure of the store gives 'not-kept' unless the room is now too
 * short for the file (`roomLeft`), which a full disk often reports only as an
 * unknown error or an aborted transaction.
 */
export function keepFailure(error: unknown, roomLeft: boolean | null): KeepFailure {
  const name = (error as { name?: unknown } | null)?.name;
  if (name === 'QuotaExceededError' || roomLeft === false) return 'no-room';
  return 'not-kept';
}
