// Opens the chair and holds the sunset halfway, so the snapshot shows the
// sky, the sinking sun, the garden at dusk and the chair.
const until = async (find, what) => {
  for (let i = 0; i < 300; i++) {
    const found = find();
    if (found) return found;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`no ${what} after 15 s`);
};
const move = await until(
  () => [...document.querySelectorAll('.sun button')].find((b) => b.textContent.trim() === 'Move the chair'),
  '"Move the chair"',
);
move.click();
const scene = await until(() => document.querySelector('.scene[role="dialog"]'), 'chair scene');
await until(() => [...scene.querySelectorAll('img')].every((img) => img.complete && img.naturalWidth > 0), 'pictures');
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
