// Notes when the rose first stands on the page: run before the page's own
// scripts (a browser's init script, the probe's --init-script). `shown`: her
// screen on the page, laid out; `picture`: her picture there (drawn in the
// page with her, or an earlier build's image loaded); `painted`:
// two animation frames after both, so the frame that holds her has been
// drawn. The screen itself marks when its reads have answered.
(() => {
  const marks = { shown: 0, picture: 0, painted: 0 };
  globalThis.roseOpening = marks;
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  let pictureLoaded;
  const watchPicture = (picture) =>
    new Promise((done) => {
      const loaded = () => {
        marks.picture = performance.now();
        done();
      };
      // A picture drawn in the page's markup is there with her; an image
      // (an earlier build, given to compare) is there once it has loaded.
      if (!(picture instanceof SVGImageElement)) return loaded();
      picture.addEventListener('load', loaded, { once: true });
      picture.addEventListener('error', loaded, { once: true });
    });
  new MutationObserver((_, observer) => {
    const picture = document.querySelector('section.rose .rose-picture');
    if (picture && !pictureLoaded) pictureLoaded = watchPicture(picture);
    if (!pictureLoaded || !document.querySelector('section.rose')) return;
    void document.body.offsetHeight;
    marks.shown = performance.now();
    observer.disconnect();
    void pictureLoaded.then(async () => {
      await frame();
      await frame();
      marks.painted = performance.now();
    });
  }).observe(document, { childList: true, subtree: true });
})();
