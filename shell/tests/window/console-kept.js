// Probe init script: keeps the page's warnings, errors and uncaught failures
// of every document the window loads, so a script can read them back.
(() => {
  const kept = [];
  Object.defineProperty(globalThis, 'ambrinConsole', { value: kept });
  for (const level of ['warn', 'error']) {
    const write = console[level].bind(console);
    console[level] = (...args) => {
      kept.push(`${level} ${args.map((arg) => (arg instanceof Error ? `${arg.name}: ${arg.message}` : String(arg))).join(' ')}`);
      write(...args);
    };
  }
  addEventListener('error', (event) => kept.push(`uncaught ${event.message}`));
  addEventListener('unhandledrejection', (event) => kept.push(`unhandled ${event.reason}`));
})();
