// The first visit: the gardener choice, a few options picked.
await sees('Who tends her?');
for (const option of ['Braids', 'Auburn', 'Straw hat']) (await waitFor(option, () => field(option))).click();
document.activeElement?.blur();
document.querySelector('section.choice')?.scrollIntoView({ block: 'start' });
await settle(800);
