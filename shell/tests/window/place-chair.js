// Opens the chair and holds the sunset halfway, so the snapshot shows the
// sky, the sinking sun, the garden at dusk and the chair.
const move = await waitFor('"Move the chair"', () =>
  [...document.querySelectorAll('.sun button')].find((b) => b.textContent.trim() === 'Move the chair'),
);
move.click();
const scene = await waitFor('chair scene', () => document.querySelector('.scene[role="dialog"]'));
await waitFor('pictures', () => [...scene.querySelectorAll('img')].every((img) => img.complete && img.naturalWidth > 0));
const animations = document.getAnimations();
for (const animation of animations) {
  animation.pause();
  animation.currentTime = 18000;
}
await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
return {
  focused: document.activeElement === scene,
  animations: animations.length,
  sun: getComputedStyle(scene.querySelector('.frame .sun')).transform !== 'none',
};
