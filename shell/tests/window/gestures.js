// Probe script: the garden's gestures made with the real pointer. The page
// marks where each gesture starts and ends with a small square of its own
// colour (MARKERS, put in place by the tool using this file: name to
// colour); the tool finds the squares in a picture of the window and drives
// the system's pointer through them. The page then reports what the garden
// made of it: the care given, the tilt of the can, her answer to the stroke,
// the care ring and the rose's focus ring.
const markers = MARKERS;

const scene = await waitFor('the garden with weeds, fallen petals and the windbreak', () => {
  const svg = document.querySelector('section.rose svg');
  const ready = svg && svg.querySelector('.weed') && svg.querySelector('.petal') && svg.querySelector('.windbreak');
  return ready ? svg : null;
}, 30000);
scene.scrollIntoView({ block: 'center' });
await settle();
const actsBefore = (await ambrinKit.storeHolds()).care.length;

const box = (element) => element.getBoundingClientRect();
const centre = (element) => {
  const { left, top, width, height } = box(element);
  return { x: left + width / 2, y: top + height / 2 };
};
// The picture's own units, in pixels of the page.
const unit = box(scene).width / 360;

const weeds = [...scene.querySelectorAll('.weed .hit')];
const petals = [...scene.querySelectorAll('.petal')].map(box);
const petalsY = petals.reduce((sum, petal) => sum + petal.top + petal.height / 2, 0) / petals.length;
const can = centre(scene.querySelector('.can .hit'));
const rose = centre(scene.querySelector('.target'));
// The can tilts as it is drawn sideways: towards the middle of the picture.
const towardsMiddle = can.x > centre(scene).x ? -1 : 1;

const points = {
  windbreak: centre(scene.querySelector('.windbreak .hit')),
  zone: centre(scene.querySelector('.zone')),
  sweepFrom: { x: Math.min(...petals.map((petal) => petal.left)) - 50 * unit, y: petalsY },
  sweepTo: { x: Math.max(...petals.map((petal) => petal.right)) + 50 * unit, y: petalsY },
  can,
  canTilted: { x: can.x + towardsMiddle * 110 * unit, y: can.y },
  rose,
  roseStroked: { x: rose.x + 45 * unit, y: rose.y },
};
weeds.forEach((weed, index) => {
  const at = centre(weed);
  points[`weed${index}`] = at;
  points[`weed${index}Up`] = { x: at.x, y: at.y - 75 * unit };
});

// The marks go in the picture's own box, so they move with it when the words above change.
const planet = scene.parentElement;
const origin = box(planet);
const squares = Object.entries(markers).map(([name, colour]) => {
  const at = points[name];
  if (!at) throw new Error(`no place for the marker ${name}`);
  const square = document.createElement('div');
  // Style from script: the page's content policy allows it, unlike markup.
  for (const [property, value] of Object.entries({
    position: 'absolute', left: `${Math.round(at.x - origin.left) - 3}px`, top: `${Math.round(at.y - origin.top) - 3}px`,
    width: '6px', height: '6px', 'background-color': colour, 'pointer-events': 'none', 'z-index': '9999',
  })) {
    square.style.setProperty(property, value);
  }
  planet.append(square);
  return square;
});

// What the garden shows while the tool plays.
let widestDrop = 0;
let ringOpened = false;
const watching = setInterval(() => {
  for (const drop of scene.querySelectorAll('.drop')) widestDrop = Math.max(widestDrop, Number(drop.getAttribute('r')));
  if (document.querySelector('section.rose .care') && !ringOpened) {
    // The tap is the last press: the marks go before the picture of the focus ring.
    ringOpened = true;
    squares.forEach((square) => square.remove());
  }
}, 20);

const weedsAtStart = weeds.length;
const petalsAtStart = petals.length;
const bubble = () => document.querySelector('section.rose .bubble')?.textContent ?? '';
const touched = await waitFor('her answer to a stroke', () => /Hello|tickles|thorns/.test(bubble()) && bubble(), 90000);
const target = scene.querySelector('.target');
await waitFor('the care ring closed and her target focused again', () => ringOpened && !document.querySelector('section.rose .care') && document.activeElement === target, 60000);
clearInterval(watching);
await settle(300);

const { left, top, width, height } = box(target);
return {
  units: unit,
  weeds: { atStart: weedsAtStart, standing: scene.querySelectorAll('.weed').length },
  petals: { atStart: petalsAtStart, lying: scene.querySelectorAll('.petal').length },
  // Once set, the windbreak is no longer there to drag, and stands by her while the wind blows.
  windbreak: { toDrag: scene.querySelector('.prop.windbreak') !== null, set: scene.querySelector('.windbreak.set') !== null },
  widestDrop,
  touched,
  ringOpened,
  focusVisible: target.matches(':focus-visible'),
  outline: getComputedStyle(target).outlineColor,
  targetBox: [left, top, width, height].map(Math.round),
  // Her target's centre, in pixels of the page: the tool's picture is offset from these by the window's frame.
  roseAt: [left + width / 2, top + height / 2].map(Math.round),
  policy: globalThis.ambrinPolicyReports ?? null,
  acts: (await ambrinKit.storeHolds()).care.slice(actsBefore),
};
