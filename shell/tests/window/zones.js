// Probe script: checks every time zone of the town catalogue the page ships
// against the window's engine, then chooses a town whose zone the engine may
// lack from the search and reports the sunset line it shows. CATALOGUE (the
// catalogue chunk's path), STAND_INS (each zone's stand-ins, best first) and
// TOWN (the name searched for) are put in place by the tool using this file.
const { allTowns } = await import(new URL(CATALOGUE, location.href).href);
const standIns = STAND_INS;
const knows = (zone) => {
  try {
    new Intl.DateTimeFormat('en', { timeZone: zone });
    return true;
  } catch {
    return false;
  }
};
const zones = [...new Set(allTowns().map((town) => town.timeZone))];
const unknown = zones.filter((zone) => !knows(zone));
const unreplaced = unknown.filter((zone) => !(standIns[zone] ?? []).some(knows));

await waitFor('the gardener choice', () => document.querySelector('section.choice button[type="submit"]'));
document.querySelector('section.choice button[type="submit"]').click();
const searchField = await waitFor('town field', () => document.querySelector('section.ask input[type="search"]'));
searchField.focus();
searchField.value = TOWN;
searchField.dispatchEvent(new Event('input', { bubbles: true }));
const town = await waitFor(`${TOWN} in the list`, () =>
  [...document.querySelectorAll('section.ask .towns button')].find((b) => b.querySelector('.name')?.textContent === TOWN),
);
town.click();
const sunset = await waitFor('sunset line', () => document.querySelector('.sun p.sunset'));
await waitFor('the rose', () => control('Keep her safe'));
return {
  zones: zones.length,
  unknown,
  unreplaced,
  sunset: sunset.textContent,
  console: globalThis.ambrinConsole ?? [],
};
