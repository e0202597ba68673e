// Everything a page could do to reach another origin on its own, then two
// links for the test to click: one in the page, one to a new window.
const tries = {};
try {
  await fetch('https://example.com/');
  tries.fetch = 'reached';
} catch (error) {
  tries.fetch = 'refused';
}
const image = new Image();
image.src = 'https://example.org/rose.png';
for (const [rel, href] of [
  ['preconnect', 'https://preconnect.example.com/'],
  ['dns-prefetch', 'https://prefetch.example.com/'],
  ['prefetch', 'https://example.net/next'],
]) {
  const hint = document.createElement('link');
  hint.rel = rel;
  hint.href = href;
  document.head.append(hint);
}
// The test's own script counts as a gesture; past 1.5 s a timer no longer
// carries it, as with anything the page does on its own.
await new Promise((done) =>
  setTimeout(() => {
    tries.popup = window.open('https://example.com/popup') === null ? 'refused' : 'opened';
    location.href = 'https://example.com/moved-without-a-gesture';
    done();
  }, 1500),
);
await new Promise((done) => setTimeout(done, 500));
tries.stayed = location.origin;

const cover = (href, target, top) => {
  const link = document.createElement('a');
  link.href = href;
  link.target = target;
  link.rel = 'noopener noreferrer';
  link.textContent = href;
  Object.assign(link.style, {
    position: 'fixed',
    left: '0',
    right: '0',
    top,
    height: '50%',
    display: 'block',
    background: '#ffffff',
    zIndex: '10',
  });
  document.body.append(link);
};
cover('https://example.com/same-window', '_self', '0');
cover('https://example.com/new-window', '_blank', '50%');
return tries;
