// Probe script: brings back a rose file of FILE_EVENTS care events under
// another device's key, about 330 bytes each as the game writes them,
// through the keep-her-safe section's own file input, and reports the
// result line, the rows the store holds before and after, the time from the
// choice to the line with the longest gap between frames meanwhile, and what
// the page logged. FILE_EVENTS is put in place by the tool using this file.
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

await waitFor('the rose', () => control('Keep her safe'));
const before = await countRows();
control('Keep her safe').click();
const input = await waitFor('the file input', () => document.querySelector('section.safe input[type="file"]'));
const said = document.querySelector('section.safe p.said');
const chosen = new DataTransfer();
chosen.items.add(new File([text], 'rose.json', { type: 'application/json' }));
input.files = chosen.files;
const started = performance.now();
let lastFrame = started;
let longestGap = 0;
let watching = true;
const watchFrames = (now) => {
  longestGap = Math.max(longestGap, now - lastFrame);
  lastFrame = now;
  if (watching) requestAnimationFrame(watchFrames);
};
requestAnimationFrame(watchFrames);
input.dispatchEvent(new Event('change', { bubbles: true }));
await waitFor('the result line', () => said.textContent !== '' && !said.textContent.startsWith('Reading'), 120000);
const took = performance.now() - started;
watching = false;
return {
  bytes: text.length, before, said: said.textContent, after: await countRows(), took: Math.round(took), longestGap: Math.round(longestGap),
  console: globalThis.ambrinConsole ?? [],
};
