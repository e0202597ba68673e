// The kit's own failure type and the rule that turns any failure into words
// for the player.

/** A failure whose message is written for the player. */
export class TeskError extends Error {
  constructor(message: string, options?: ErrorOptions) {
    super(message, options);
    this.name = 'TeskError';
  }
}

/** True for an error named "TeskError", also one made in another frame. */
export function isTeskError(failure: unknown): failure is Error {
  if (failure instanceof TeskError) return true;
  if (typeof failure !== 'object' || failure === null) return false;
  const { name, message } = failure as { name?: unknown; message?: unknown };
  return (
    name === 'TeskError' &&
    typeof message === 'string' &&
    Object.prototype.toString.call(failure) === '[object Error]'
  );
}

/**
 * The words to show for a failure: a TeskError's own message, a non-blank
 * text as it is, and the fallback for anything else. A TeskError with a
 * blank message also gets the fallback, so the player never sees an empty
 * error line.
 */
export function failureMessage(failure: unknown, fallback: string): string {
  if (isTeskError(failure)) return failure.message.trim() === '' ? fallback : failure.message;
  if (typeof failure === 'string' && failure.trim() !== '') return failure;
  return fallback;
}
