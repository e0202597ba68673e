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
 * The errors by which the engines report a full disk or quota: WebKitGTK
 * reports a full disk while an import is written as an aborted transaction,
 * or as an unknown error.
 */
const fullDiskErrors: ReadonlySet<unknown> = new Set(['QuotaExceededError', 'UnknownError', 'AbortError']);

/**
 * A storage error of the kinds a full disk gives, or a device that now says
 * it is short of room for the file (`roomLeft`), gives 'no-room'; any other
 * failure of the store gives 'not-kept'.
 */
export function keepFailure(error: unknown, roomLeft: boolean | null): KeepFailure {
  const name = (error as { name?: unknown } | null)?.name;
  return fullDiskErrors.has(name) || roomLeft === false ? 'no-room' : 'not-kept';
}
