// Helpers for probe scripts that play the game in the real window; a tool
// puts this file in front of the script it runs. They find controls the way
// a player reads them: by their names and labels from the copy deck.

const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

/** Waits (frame by frame, up to `ms`) until `find` gives something, and gives it. */
async function waitFor(what, find, ms = 15000) {
  const until = performance.now() + ms;
  for (;;) {
    const found = find();
    if (found) return found;
    if (performance.now() > until) throw new Error(`not found: ${what}`);
    await frame();
  }
}

/** Lets motion end and the page paint what it has. */
async function settle(ms = 600) {
  await pause(ms);
  await frame();
  await frame();
}

const nameOf = (element) =>
  (element.getAttribute('aria-label') ?? element.textContent ?? '').replace(/\s+/g, ' ').trim();

const shown = (element) => element.getClientRects().length > 0;

/** The shown control whose name is `name` (a text, or a pattern). */
function control(name, selector = 'button, [role="button"], a, summary') {
  const matches = (text) => (typeof name === 'string' ? text === name : name.test(text));
  return [...document.querySelectorAll(selector)].find((element) => shown(element) && matches(nameOf(element)));
}

async function press(name) {
  const element = await waitFor(`control "${name}"`, () => control(name));
  element.click();
  await frame();
  return element;
}

/** The shown field whose label reads `label`. */
function field(label) {
  return [...document.querySelectorAll('label')]
    .filter((element) => shown(element) && element.textContent.replace(/\s+/g, ' ').trim().startsWith(label))
    .map((element) => element.control)
    .find(Boolean);
}

async function typeInto(label, text) {
  const input = await waitFor(`field "${label}"`, () => field(label));
  input.focus();
  input.value = text;
  input.dispatchEvent(new InputEvent('input', { bubbles: true, data: text, inputType: 'insertText' }));
  await frame();
  return input;
}

/** Text of the page's main landmark, in one line. */
const pageText = () => (document.querySelector('main')?.innerText ?? '').replace(/\s+/g, ' ');

async function sees(text, ms) {
  await waitFor(`the text "${text}"`, () => pageText().includes(text), ms);
}
