// Tries, from the page's own script, each thing the content policy must
// refuse or allow, and publishes what happened for the browser test to read.

function tries(run: () => unknown): boolean {
  try {
    run();
    return true;
  } catch {
    return false;
  }
}

function loads(image: HTMLImageElement, src: string): Promise<boolean> {
  return new Promise((resolve) => {
    image.onload = () => resolve(true);
    image.onerror = () => resolve(false);
    image.src = src;
  });
}

async function probe() {
  const script = document.createElement('script');
  script.textContent = 'window.inlineRan = true';
  document.body.append(script);

  const scripted = document.createElement('p');
  scripted.style.color = 'rgb(4, 5, 6)';
  document.body.append(scripted);

  const fetched = await fetch('https://example.com/').then(
    () => true,
    () => false,
  );
  const sameOrigin = await fetch('./policy.html').then(
    (response) => response.ok,
    () => false,
  );
  const pixel =
    'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';
  return {
    inlineRan: 'inlineRan' in window,
    evalRan: tries(() => (0, eval)('1')),
    functionRan: tries(() => new Function('return 1')()),
    markupStyle: getComputedStyle(document.getElementById('styled')!).color,
    scriptStyle: getComputedStyle(scripted).color,
    otherOrigin: fetched,
    sameOrigin,
    dataImage: await loads(new Image(), pixel),
    ownImage: await loads(new Image(), '/icon.svg'),
  };
}

probe().then((outcome) => Object.assign(window, { policyOutcome: outcome }));
