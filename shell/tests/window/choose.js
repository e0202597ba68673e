// Puts a file input over the whole page and waits for the player's choice
// (the test clicks it and answers the system's file chooser), then reads
// the chosen file the way the page brings a rose back.
const input = document.createElement('input');
input.type = 'file';
input.accept = 'application/json,.json';
// Style from script: the page's content policy allows it, unlike markup.
for (const [name, value] of Object.entries({
  position: 'fixed', inset: '0', width: '100vw', height: '100vh', 'background-color': '#123456', 'z-index': '9999',
})) {
  input.style.setProperty(name, value);
}
document.body.append(input);
const chosen = await new Promise((done) => {
  input.addEventListener('change', () => done(input.files[0] ?? null), { once: true });
  setTimeout(() => done(null), 45000);
});
return chosen === null ? { chosen: null } : { chosen: chosen.name, text: await chosen.text() };
