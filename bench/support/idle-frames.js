// Probe script: the longest gap between painted frames over IDLE_MS with
// nothing asked of the page, once the rose stands: the floor that the
// machine's own load puts under every stall measured beside it. IDLE_MS is
// put in place by the tool using this file.
await waitFor('the rose', () => control('Keep her safe'));
await settle(1000);
const started = performance.now();
let last = started;
let longest = 0;
await new Promise((done) => {
  const frame = (now) => {
    longest = Math.max(longest, now - last);
    last = now;
    if (now - started < IDLE_MS) requestAnimationFrame(frame);
    else done();
  };
  requestAnimationFrame(frame);
});
return Math.round(longest);
