// The update check. The page and every asset it loads are compiled into the
// program and served from it, so the version a window shows cannot change
// while it is open: a new version arrives only as a new program, started
// afresh. This check therefore never finds one, and refreshing has nothing
// to bring in.

/** What the app root hands to the page shell about new versions. */
export interface UpdateCheck {
  /** Whether a new version is ready; fixed for the life of the page. */
  readonly updateReady: boolean;
  /** Brings a ready version in, reloading the page when `reload` is true (the default). */
  readonly refresh: (reload?: boolean) => Promise<void>;
}

/** Makes the page's update check. */
export function makeUpdateCheck(): UpdateCheck {
  return {
    updateReady: false,
    // Nothing is ever ready, so there is nothing to bring in or reload.
    refresh: async (_reload = true) => {},
  };
}
