// Probe script: writes a saved garden into the game's own store through the
// page's origin, as a player's device would hold it after many days: the
// device's key pair (a fixed one, so the day's chances and the pictures never
// change), a gardener, a town and CARE_EVENTS care events on the days before
// today, four a day. CARE_EVENTS is put in place by the tool using this file.
const careEvents = CARE_EVENTS;
const town = {
  name: 'Lisbon', region: 'Lisboa', country: 'Portugal', lat: 38.7227, lon: -9.1449, timeZone: 'Europe/Lisbon',
};
const look = {
  presentation: 'girl', skin: 'skin-3', hair: 'braids', hairColour: 'auburn', clothes: 'sage', hat: 'straw-hat',
};
const point = { kty: 'EC', crv: 'P-256', x: 'Xe9yXPIjQnLl1KELklQwdNFcYehNoJl5JaK__iWmOmM', y: '424nbKR59SWkPebNupCRK6NCcFWsI9LVyuKbKxLBZDU' };
const curve = { name: 'ECDSA', namedCurve: 'P-256' };
const privateKey = await crypto.subtle.importKey(
  'jwk', { ...point, d: 'drLu5vbYNup9Anw74o6BZGcgLQwj3sfaIYAoVrjSPkU' }, curve, false, ['sign']);
const raw = new Uint8Array(await crypto.subtle.exportKey('raw', await crypto.subtle.importKey('jwk', point, curve, true, ['verify'])));
const publicKey = btoa(String.fromCharCode(...raw)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

const dayParts = new Intl.DateTimeFormat('en-US', { timeZone: town.timeZone, year: 'numeric', month: '2-digit', day: '2-digit' });
const dayOf = (ts) => {
  const part = Object.fromEntries(dayParts.formatToParts(ts).map(({ type, value }) => [type, value]));
  return `${part.year}-${part.month}-${part.day}`;
};
const hour = 3_600_000;
const startOfToday = Date.now() - (Date.now() % (24 * hour));
// Four acts a day, the last on the evening before today.
const acts = [[8, 'water', 0.5], [11, 'weed'], [15, 'shade'], [19, 'water', 0.4]];
const events = [];
for (let index = 0; index < careEvents; index++) {
  const [at, act, amount] = acts[index % acts.length];
  const daysBack = Math.ceil((careEvents - index) / acts.length);
  const ts = startOfToday - daysBack * 24 * hour + at * hour;
  const event = {
    kind: 'care', ts, localDay: dayOf(ts), from: publicKey, to: publicKey, act,
    trace: 'petal:rose', messageId: null, clientVersion: '0.1.3',
  };
  events.push(amount === undefined ? event : { ...event, amount });
}

const db = await new Promise((resolve, reject) => {
  const request = indexedDB.open('ambrin', 2);
  request.onupgradeneeded = (event) => {
    if (event.oldVersion < 1) request.result.createObjectStore('profile', { keyPath: 'key' });
    if (event.oldVersion < 2) {
      request.result.createObjectStore('events', { keyPath: 'id', autoIncrement: true });
      request.result.createObjectStore('keys', { keyPath: 'id' });
    }
  };
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});
const tx = db.transaction(['profile', 'events', 'keys'], 'readwrite');
tx.objectStore('keys').put({ id: 'self', publicKey, privateKey });
tx.objectStore('profile').put({ key: 'gardener', value: look });
tx.objectStore('profile').put({ key: 'sunsetPlace', value: { kind: 'town', town } });
const table = tx.objectStore('events');
table.clear();
for (const event of events) table.add({ event });
await new Promise((resolve, reject) => {
  tx.oncomplete = resolve;
  tx.onerror = () => reject(tx.error);
  tx.onabort = () => reject(tx.error);
});
db.close();
return { publicKey, events: events.length, first: events[0]?.localDay ?? null, last: events.at(-1)?.localDay ?? null };
