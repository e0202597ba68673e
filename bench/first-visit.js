// Probe script for bench/window_first_visit.sh: a first visit in the real
// window. Waits for the gardener choice, lets the player look at it for a
// moment, presses "This is me", and times the rose screen's arrival from the
// press: on the page and laid out, her picture there (drawn in the page, or
// an earlier build's image loaded), and painted (two animation frames after
// both). Also when the device's key was ready (below 0: made while the
// player looked), when the screen's reads answered and she was first
// judged, and when the town question first showed (null: not before the
// rose was painted). Gives the times as a JSON text.
const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
const find = () => [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'This is me');
let button;
while (!(button = find())) await frame();
// A player reads the question and picks for a while before pressing.
await new Promise((done) => setTimeout(done, LOOK_MS));
let shown = -1;
let picture = -1;
let town = -1;
let pictureLoaded;
const pressed = performance.now();
const since = () => performance.now() - pressed;
const arrived = new Promise((done) => {
  const observer = new MutationObserver(() => {
    if (town < 0 && document.querySelector('section.ask')) town = since();
    const image = document.querySelector('section.rose .rose-picture');
    if (image && !pictureLoaded) {
      pictureLoaded = new Promise((loaded) => {
        const note = () => {
          picture = since();
          loaded();
        };
        // A picture drawn in the page's markup is there with her; an image
        // (an earlier build, given to compare) is there once it has loaded.
        if (!(image instanceof SVGImageElement)) return note();
        image.addEventListener('load', note, { once: true });
        image.addEventListener('error', note, { once: true });
      });
    }
    if (shown >= 0 || !pictureLoaded) return;
    void document.body.offsetHeight;
    shown = since();
    done();
  });
  observer.observe(document, { childList: true, subtree: true });
});
button.click();
await arrived;
await pictureLoaded;
// Painted: the frame that follows the one in which she first stood whole.
await frame();
await frame();
const painted = since();
const mark = (name) => {
  const entry = performance.getEntriesByName(name)[0];
  return entry ? entry.startTime - pressed : null;
};
const times = {
  painted,
  shown,
  picture,
  keyReady: mark('identity: key ready'),
  readsDone: mark('rose: reads done'),
  judged: mark('rose: first judged'),
  town: town < 0 || town > painted ? null : town,
};
return JSON.stringify(Object.fromEntries(Object.entries(times).map(([name, ms]) => [name, ms === null ? null : Math.round(ms)])));
