// The second start of a visit: the page finds the gardener, the town and the
// care kept, then takes back the saved file (savedName, savedText: put in
// front of this script by the test) through the file field, as a player
// choosing it would.
const found = {};
await waitFor('the rose screen', () => control('Care for her'));
found.askedGardener = pageText().includes('Who tends her?');
await waitFor('the sunset line', () => document.querySelector('.sun .sunset'));
found.sunset = document.querySelector('.sun .sunset').textContent;
await press('Her numbers');
const numbers = await waitFor('her numbers', () => document.querySelector('dl.numbers'));
found.numbers = Object.fromEntries(
  [...numbers.querySelectorAll('dt')].map((term) => [term.textContent.trim(), term.nextElementSibling?.textContent.trim()]));
found.store = await ambrinKit.storeHolds();

await press('Keep her safe');
const input = await waitFor('the file field', () => field('Bring her back from a file'));
const files = new DataTransfer();
files.items.add(new File([savedText], savedName, { type: 'application/json' }));
input.files = files.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
// The line says it is reading first, for as long as the file takes.
found.broughtBack = await waitFor('the answer to the file', () => {
  const said = document.querySelector('section.safe .said')?.textContent.trim();
  return said && !said.startsWith('Reading') ? said : undefined;
});
found.after = await ambrinKit.storeHolds();
found.policy = [...ambrinPolicyReports];
return found;
