// What the game's store holds, read through the page's own origin: the
// gardener, the sunset place and the care events.
async function storeHolds() {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('ambrin');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const read = (table, method, key) =>
    new Promise((resolve, reject) => {
      const request = db.transaction(table).objectStore(table)[method](key);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  const held = {
    gardener: (await read('profile', 'get', 'gardener'))?.value ?? null,
    place: (await read('profile', 'get', 'sunsetPlace'))?.value ?? null,
    care: (await read('events', 'getAll')).map((row) => row.event.act),
  };
  db.close();
  return held;
}
