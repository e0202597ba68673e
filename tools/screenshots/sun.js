// The sun area under the rose: tonight's sunset in her town.
const sun = await waitFor('the sun area', () => document.querySelector('.sun .sunset') && document.querySelector('.sun'));
sun.scrollIntoView({ block: 'center' });
await settle(1500);
