// Probe script: waits until the page shell's main slot shows a view (the
// gardener choice, the rose screen, the town choice or the sun area), then
// gives that moment in milliseconds since the epoch.
const main = document.querySelector('main.shell');
const shows = () => [...(main?.children ?? [])].some((child) => !child.matches('h1, p, a, .credit'));
while (!shows()) await new Promise((done) => requestAnimationFrame(done));
await new Promise((done) => requestAnimationFrame(done));
return performance.timeOrigin + performance.now();
