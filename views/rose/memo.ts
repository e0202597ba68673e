// Remembers the last call of a costly pure function.

/** `run`, called again only when some argument differs (by identity) from the last call's. */
export function lastCall<A extends readonly unknown[], R>(run: (...args: A) => R): (...args: A) => R {
  let last: { readonly args: A; readonly result: R } | null = null;
  return (...args: A): R => {
    if (last !== null && args.length === last.args.length && args.every((arg, i) => Object.is(arg, last!.args[i]))) {
      return last.result;
    }
    const result = run(...args);
    last = { args, result };
    return result;
  };
}
