// Saves a rose file each time the test presses "s" in the page, the way the
// page's fallback does when no save bridge is there: a click on an
// a[download] link to a blob address of the JSON text (the address
// outlives the click, as in the page). Save n holds {"save": n}. "q" ends
// the script with the texts handed over.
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
const texts = [];
await new Promise((done) => {
  document.addEventListener('keydown', (event) => {
    if (event.key === 'q') done();
    if (event.key !== 's') return;
    const text = JSON.stringify({ format: 'ambrin-rose', version: 2, events: [], save: texts.length + 1 });
    texts.push(text);
    save('rose-2026-12-13.json', text);
  });
});
return { texts };
