// Script for a page over a seeded log (the probe's, or a browser's): waits
// for the rose to be painted, then up to 10 s for the log's summary to be
// kept, and gives both as JSON: {painted, summary}.
const until = performance.now() + 60000;
while (!globalThis.roseOpening.painted && performance.now() < until) await new Promise((done) => setTimeout(done, 20));
const kept = () =>
  new Promise((done) => {
    const open = indexedDB.open('ambrin');
    open.onsuccess = () => {
      const get = open.result.transaction('profile').objectStore('profile').get('logSummary');
      get.onsuccess = () => done(get.result !== undefined);
      get.onerror = () => done(false);
    };
    open.onerror = () => done(false);
  });
const by = performance.now() + 10000;
let summary = await kept();
while (!summary && performance.now() < by) {
  await new Promise((done) => setTimeout(done, 100));
  summary = await kept();
}
return JSON.stringify({ painted: globalThis.roseOpening.painted, summary });
