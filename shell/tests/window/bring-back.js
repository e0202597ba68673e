// Probe script: brings back a rose file of FILE_EVENTS care events under
// another device's key, about 330 bytes each as the game writes them,
// through the keep-her-safe section's own file input, and reports the
// result line, the rows the store holds before and after, the time from the
// choice to the line, the longest gap between frames from the choice until
// the page has taken the new log in, and what the page logged. FILE_EVENTS is put in place by the tool using this file.
const fileEvents = FILE_EVENTS;
const countRows = () =>
  new Promise((resolve, reject) => {
    const request = indexedDB.open('ambrin');
    request.onsuccess = () => {
      const count = request.result.transaction('events').objectStore('events').count();
      count.onsuccess = () => {
        request.result.close();
        resolve(count.result);
      };
      count.onerror = () => reject(count.error);
    };
    request.onerror = () => reject(request.error);
  });

/** The chosen file; its events and text are let go once it is made, as a file chosen on disk holds none in the page. */
function roseFile() {
  const other = 'C'.repeat(87);
  const events = [];
  for (let i = 0; i < fileEvents; i++) {
    const ts = 1_600_000_000_000 + i * 3_600_000;
    events.push({
      kind: 'care', ts, localDay: new Date(ts).toISOString().slice(0, 10), from: other, to: other, act: 'water',
      trace: 'petal:rose', messageId: null, clientVersion: '0.1.3', amount: 0.5,
    });
  }
  const text = JSON.stringify({ format: 'ambrin-rose', version: 2, keys: [other], events, opened: [] }, null, 1);
  return new File([text], 'rose.json', { type: 'application/json' });
}

await waitFor('the rose', () => control('Keep her safe'));
const before = await countRows();
control('Keep her safe').click();
const input = await waitFor('the file input', () => document.querySelector('section.safe input[type="file"]'));
const said = document.querySelector('section.safe p.said');
const chosen = new DataTransfer();
chosen.items.add(roseFile());
input.files = chosen.files;
const bytes = input.files[0].size;
// Making the file is no part of the choice: the page settles first.
await settle(1000);
const started = performance.now();
let lastFrame = started;
let longestGap = 0;
let lastStall = started;
/** Each gap over 50 ms: when it began after the choice, and how long it was. */
const stalls = [];
let watching = true;
const watchFrames = (now) => {
  longestGap = Math.max(longestGap, now - lastFrame);
  if (now - lastFrame > 50) {
    lastStall = now;
    stalls.push([Math.round(lastFrame - started), Math.round(now - lastFrame)]);
  }
  lastFrame = now;
  if (watching) requestAnimationFrame(watchFrames);
};
requestAnimationFrame(watchFrames);
input.dispatchEvent(new Event('change', { bubbles: true }));
await waitFor('the result line', () => said.textContent !== '' && !said.textContent.startsWith('Reading'), 120000);
const took = performance.now() - started;
// The rose screen reads her log again after the line and judges it: the
// watch goes on until the page has painted without a stall for a while.
const line = performance.now();
while (performance.now() - Math.max(lastStall, line) < 1500 && performance.now() - line < 30000) await pause(100);
watching = false;
return {
  bytes, before, said: said.textContent, after: await countRows(), took: Math.round(took), longestGap: Math.round(longestGap), stalls,
  console: globalThis.ambrinConsole ?? [],
};
