// Saves a rose file twice on one day, the way the page's fallback does when
// no save bridge is there: a click on an a[download] link to a blob address
// of the JSON text. The address outlives the click, as in the page.
const save = (fileName, text) => {
  const address = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), 10000);
};
const texts = [1, 2].map((n) => JSON.stringify({ format: 'ambrin-rose', version: 2, events: [], save: n }));
for (const text of texts) {
  save('rose-2026-12-13.json', text);
  // One after the other, as a player would save twice.
  await new Promise((done) => setTimeout(done, 1500));
}
return { texts };
