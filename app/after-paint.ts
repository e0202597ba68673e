// Work the page wants soon, but not before the view now on the page has
// been painted: it waits for the next animation frame, then for a task of
// its own after that frame, so it never holds the frame back.

/** What the waiting needs from the page; the window's own by default. */
export type FrameHost = {
  readonly requestAnimationFrame: (step: () => void) => number;
  readonly cancelAnimationFrame: (handle: number) => void;
  readonly setTimeout: (run: () => void, ms: number) => ReturnType<typeof setTimeout>;
  readonly clearTimeout: (handle: ReturnType<typeof setTimeout>) => void;
};

const pageHost: FrameHost = {
  requestAnimationFrame: (step) => requestAnimationFrame(step),
  cancelAnimationFrame: (handle) => cancelAnimationFrame(handle),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle),
};

/** Runs `work` once the next frame has been painted; gives the operation that calls it off. */
export function afterNextPaint(work: () => void, host: FrameHost = pageHost): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let frame: number | undefined = host.requestAnimationFrame(() => {
    frame = undefined;
    timer = host.setTimeout(() => {
      timer = undefined;
      work();
    }, 0);
  });
  return () => {
    if (frame !== undefined) host.cancelAnimationFrame(frame);
    if (timer !== undefined) host.clearTimeout(timer);
    frame = timer = undefined;
  };
}
