// A first visit played in the real window: choose the gardener, search for
// a town and choose it, then report what the page shows. On a later start
// the same script finds both choices kept and only reports.
const showing = () => ({
  gardenerChoice: document.querySelectorAll('section.choice').length,
  townChoice: document.querySelectorAll('section.ask').length,
  sunset: document.querySelector('.sun p.sunset')?.textContent ?? null,
});
await waitFor('view', () => document.querySelector('section.choice, section.ask, .sun p.sunset'));
const before = showing();
if (before.gardenerChoice) {
  document.querySelector('section.choice button[type="submit"]').click();
  const field = await waitFor('town field', () => document.querySelector('section.ask input[type="search"]'));
  field.focus();
  field.value = 'Prague';
  field.dispatchEvent(new Event('input', { bubbles: true }));
  const prague = await waitFor('Prague in the list', () =>
    [...document.querySelectorAll('section.ask .towns button')].find((b) => b.querySelector('.name')?.textContent === 'Prague'),
  );
  prague.click();
  await waitFor('sunset line', () => document.querySelector('.sun p.sunset'));
  await waitFor('focus on the sun area', () => document.activeElement?.classList.contains('sun'));
  // Saves are not waited for by the page; give the store its moment before the window closes.
  await pause(1000);
}
return { before, after: showing(), focus: document.activeElement?.className ?? null };
