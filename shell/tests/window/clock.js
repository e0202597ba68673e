// Probe init script: the page's clock starts at a fixed instant and runs on
// from there, so pictures and seeded days are the same on every run. The
// instant is put in place of FIXED_NOW by the tool that uses this file.
(() => {
  const fixedNow = FIXED_NOW;
  const RealDate = Date;
  const startedAt = performance.now();
  const now = () => fixedNow + Math.floor(performance.now() - startedAt);
  function FixedDate(...args) {
    if (new.target === undefined) return new RealDate(now()).toString();
    return Reflect.construct(RealDate, args.length === 0 ? [now()] : args, new.target);
  }
  Object.setPrototypeOf(FixedDate, RealDate);
  FixedDate.prototype = RealDate.prototype;
  FixedDate.now = now;
  globalThis.Date = FixedDate;
})();
