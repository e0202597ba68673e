// A first visit played in the real window: choose the gardener, search for
// a town and choose it, then report what the page shows. On a later start
// the same script finds both choices kept and only reports.
const until = async (find, what) => {
  for (let i = 0; i < 300; i++) {
    const found = find();
    if (found) return found;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`no ${what} after 15 s`);
};
const shown = () => ({
  gardenerChoice: document.querySelectorAll('section.choice').length,
  townChoice: document.querySelectorAll('section.ask').length,
  sunset: document.querySelector('.sun p.sunset')?.textContent ?? null,
});
await until(() => document.querySelector('section.choice, section.ask, .sun p.sunset'), 'view');
const before = shown();
if (before.gardenerChoice) {
  document.querySelector('section.choice button[type="submit"]').click();
  const field = await until(() => document.querySelector('section.ask input[type="search"]'), 'town field');
  field.focus();
  field.value = 'Prague';
  field.dispatchEvent(new Event('input', { bubbles: true }));
  const prague = await until(
    () => [...document.querySelectorAll('section.ask .towns button')].find((b) => b.querySelector('.name')?.textContent === 'Prague'),
    'Prague in the list',
  );
  prague.click();
  await until(() => document.querySelector('.sun p.sunset'), 'sunset line');
  await until(() => document.activeElement?.classList.contains('sun'), 'focus on the sun area');
  // Saves are not waited for by the page; give the store its moment before the window closes.
  await new Promise((done) => setTimeout(done, 1000));
}
return { before, after: shown(), focus: document.activeElement?.className ?? null };
