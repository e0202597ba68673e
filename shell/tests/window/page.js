// What the page finds in the window: its origin, a secure context with
// storage and crypto, the content policy in force, the assets with their
// types, and no save bridge (saves are downloads: see save.sh).
const typeOf = async (path) => {
  const response = await fetch(path);
  return {
    type: response.headers.get('content-type'),
    policy: response.headers.get('content-security-policy'),
    sniffing: response.headers.get('x-content-type-options'),
  };
};
const refusedEval = (() => {
  try {
    eval('1');
    return false;
  } catch (error) {
    return error instanceof EvalError;
  }
})();
const heading = document.querySelector('h1');
return {
  origin: location.origin,
  href: location.href,
  secure: isSecureContext,
  storage: typeof navigator.storage?.persisted === 'function' && typeof (await navigator.storage.persisted()),
  estimate: typeof navigator.storage?.estimate === 'function',
  subtle: typeof crypto.subtle?.generateKey,
  indexedDB: typeof indexedDB?.open,
  languages: navigator.languages,
  title: document.title,
  heading: heading?.textContent?.trim() ?? null,
  refusedEval,
  bridge: typeof window.ambrinFile,
  root: await typeOf('/'),
  missing: await typeOf('/nope/'),
  icon: await typeOf('/icon.svg'),
  scripts: await Promise.all(
    [...document.querySelectorAll('script[src]')].map((script) => typeOf(new URL(script.src).pathname)),
  ),
  // Request targets with escapes, read by the same rule as the loopback server's.
  encoded: Object.fromEntries(
    await Promise.all(
      ['/icon%2Esvg', '/%69%63%6F%6E.svg', '/icon.svg%3Fx', '/icon.svg?x%3F', '/icon%252Esvg'].map(async (path) => [
        path,
        (await typeOf(path)).type,
      ]),
    ),
  ),
  styles: await Promise.all(
    [...document.querySelectorAll('link[rel=stylesheet]')].map((sheet) => typeOf(new URL(sheet.href).pathname)),
  ),
};
