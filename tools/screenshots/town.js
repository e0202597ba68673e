// The town choice, searched for "San".
await press('Change town');
await typeInto('Town or city', 'San');
await waitFor('towns found', () => document.querySelectorAll('.towns button').length > 3);
document.activeElement?.blur();
document.querySelector('section.ask')?.scrollIntoView({ block: 'start' });
await settle(800);
