// Notes when the rose first stands on the page, laid out: run before the
// page's own scripts (a browser's init script, the probe's --init-script).
// The screen itself marks "rose: reads done" when its reads have answered.
(() => {
  const marks = { shown: 0 };
  globalThis.roseOpening = marks;
  new MutationObserver((_, observer) => {
    if (!document.querySelector('section.rose')) return;
    void document.body.offsetHeight;
    marks.shown = performance.now();
    observer.disconnect();
  }).observe(document, { childList: true, subtree: true });
})();
