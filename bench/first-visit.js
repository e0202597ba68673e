// Probe script for bench/window_first_visit.sh: a first visit in the real
// window. Waits for the gardener choice, lets the player look at it for a
// moment, presses "This is me", and times the rose screen's arrival: on the
// page and laid out, then painted (the window's next frame after that).
// Gives "PAINTED ON_PAGE READS TOWN" in milliseconds from the press; READS is
// when the screen's first reads answered, TOWN when the town question first
// showed (-1 when not yet).
const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
const find = () => [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'This is me');
let button;
while (!(button = find())) await frame();
// A player reads the question and picks for a while before pressing.
await new Promise((done) => setTimeout(done, LOOK_MS));
let onPage = -1;
let town = -1;
const pressed = performance.now();
const arrived = new Promise((done) => {
  const observer = new MutationObserver(() => {
    if (town < 0 && document.querySelector('section.ask')) town = performance.now() - pressed;
    if (onPage >= 0 || !document.querySelector('section.rose')) return;
    void document.body.offsetHeight;
    onPage = performance.now() - pressed;
    done();
  });
  observer.observe(document, { childList: true, subtree: true });
});
button.click();
await arrived;
// Painted: the frame that follows the one in which she was laid out.
await frame();
await frame();
const painted = performance.now() - pressed;
const reads = (performance.getEntriesByName('rose: reads done')[0]?.startTime ?? Number.NaN) - pressed;
return [painted, onPage, reads, town].map(Math.round).join(' ');
