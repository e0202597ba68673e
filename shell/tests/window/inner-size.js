// The page's inner size, and the size of the screen it is on. After a
// resize the probe asked for (given up to 3 s to begin), the size once it
// has held still for half a second.
await new Promise((done) => {
  addEventListener('resize', done, { once: true });
  setTimeout(done, 3000);
});
let last = '';
for (let still = 0, tries = 0; still < 5 && tries < 100; tries += 1) {
  await new Promise((done) => setTimeout(done, 100));
  const now = `${innerWidth}x${innerHeight}`;
  still = now === last ? still + 1 : 0;
  last = now;
}
return { inner: `${innerWidth}x${innerHeight}`, scale: devicePixelRatio };
