// The rose on her planet with her care ring open.
await press('Care for her');
await waitFor('the care ring', () => control('Water'));
document.activeElement?.blur();
document.querySelector('section.rose')?.scrollIntoView({ block: 'start' });
scrollBy(0, -12);
await settle(1500);
