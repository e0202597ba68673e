// Probe script: with the page's clock at the end of time (clock.js), the
// seeded garden still shows her rose and her sunset line; reports what the
// page logged, uncaught failures included.
await waitFor('the rose', () => control('Keep her safe'), 30000);
const sunset = await waitFor('sunset line', () => document.querySelector('.sun p.sunset'));
return {
  year: new Date().getUTCFullYear(),
  rose: Boolean(control('Care for her')),
  sunset: sunset.textContent,
  console: globalThis.ambrinConsole ?? [],
};
