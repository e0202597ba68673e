/** How many Intl.DateTimeFormat objects the work builds, counted by a stand-in constructor. */
export function countFormatters(work: () => void): number {
  const original = Intl.DateTimeFormat;
  let built = 0;
  const counting = new Proxy(original, {
    construct(target, args) {
      built += 1;
      return Reflect.construct(target, args) as object;
    },
  });
  Object.defineProperty(Intl, 'DateTimeFormat', { value: counting, writable: true, configurable: true });
  try {
    work();
  } finally {
    Object.defineProperty(Intl, 'DateTimeFormat', { value: original, writable: true, configurable: true });
  }
  return built;
}
