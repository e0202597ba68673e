// A first visit in the real window, by the controls' names: choose a
// gardener, choose a town by search, pour water, touch her, open her
// numbers, sit in the chair and leave it, save her to a file. Gives what the
// page showed on the way and what its store holds at the end.
const seen = {};
await sees('Who tends her?');
for (const option of ['A boy', 'Curly', 'Dusk blue', 'Cap']) {
  const input = await waitFor(`option "${option}"`, () => field(option));
  input.click();
}
await press('This is me');

await sees('Where do you want your sunset?');
await typeInto('Town or city', 'Lisbon');
const lisbon = await waitFor('Lisbon in the list', () =>
  [...document.querySelectorAll('.towns button')].find((button) => button.querySelector('.name')?.textContent === 'Lisbon'));
seen.townRow = nameOf(lisbon);
lisbon.click();
await waitFor('the sunset line', () => /in Lisbon\.$/.test(document.querySelector('.sun .sunset')?.textContent ?? ''));
seen.sunset = document.querySelector('.sun .sunset').textContent;

// Her care ring, then water poured by holding the water button down.
await press('Care for her');
const water = await waitFor('the water button', () => control('Water'));
water.focus();
await key(water, ' ', 1500);
for (let tries = 0; !(await ambrinKit.storeHolds()).care.includes('water'); tries++) {
  if (tries === 50) throw new Error('no water in the store after the pour');
  await pause(100);
}
seen.poured = document.querySelector('.bubble')?.textContent.trim() ?? null;
await settle(300);
await press('Touch her');
seen.touched = await waitFor('her answer to a touch', () =>
  ['Oh. Hello.', 'That tickles.', 'Gently. I have thorns.'].find((line) => pageText().includes(line)));

await press('Her numbers');
const numbers = await waitFor('her numbers', () => document.querySelector('dl.numbers'));
seen.numbers = Object.fromEntries(
  [...numbers.querySelectorAll('dt')].map((term) => [term.textContent.trim(), term.nextElementSibling?.textContent.trim()]));

await press('Move the chair');
const chair = await waitFor('the chair scene', () => document.querySelector('[role="dialog"]'));
seen.chair = nameOf(chair.querySelector('h2'));
await settle(1000);
await key(chair, 'Escape');
await waitFor('the chair scene to close', () => !document.querySelector('[role="dialog"]'));
seen.chairClosed = true;

await press('Keep her safe');
await press('Save her to a file');
// A download answers nothing to the page; the test finds the file.
await settle(500);
seen.policy = [...ambrinPolicyReports];
return seen;
