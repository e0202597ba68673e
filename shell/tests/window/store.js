// First run: keep a token in IndexedDB (as the game's store does) and wait
// until the write is committed. Later runs: read it back.
const open = () =>
  new Promise((done, fail) => {
    const request = indexedDB.open('ambrin-probe', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('kept');
    request.onsuccess = () => done(request.result);
    request.onerror = () => fail(request.error);
  });
const db = await open();
const read = () =>
  new Promise((done, fail) => {
    const request = db.transaction('kept').objectStore('kept').get('token');
    request.onsuccess = () => done(request.result ?? null);
    request.onerror = () => fail(request.error);
  });
const before = await read();
let written = null;
if (before === null) {
  written = `token-${crypto.randomUUID()}`;
  await new Promise((done, fail) => {
    const transaction = db.transaction('kept', 'readwrite');
    transaction.objectStore('kept').put(written, 'token');
    transaction.oncomplete = done;
    transaction.onerror = () => fail(transaction.error);
  });
}
db.close();
return { before, written };
