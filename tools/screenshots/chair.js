// The chair scene; with motion reduced the sun has already gone down.
await press('Move the chair');
await waitFor('the chair scene', () => document.querySelector('[role="dialog"]'));
await settle(1500);
