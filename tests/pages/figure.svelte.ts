// The gardener figure under the game's style sheet: one figure whose look,
// pose and tilt a test sets through `window.figureHarness`, and, with
// "?gallery", every pose of a range of looks side by side for looking at.
import '../../page/style.css';
import './figure-gallery.css';
import { mount } from 'svelte';
import Figure from '../../views/gardener/Figure.svelte';
import { poses, type Pose } from '../../views/gardener/figure';
import { defaultGardenerLook, lookValues, type GardenerLook } from '../../model/records';

const SVG = 'http://www.w3.org/2000/svg';
const main = document.getElementById('figures')!;

function picture(label: string, viewBox = '-40 -90 80 96'): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', viewBox);
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', label);
  const ground = document.createElementNS(SVG, 'ellipse');
  for (const [name, value] of Object.entries({ cx: '0', cy: '2', rx: '26', ry: '5', fill: '#a9c48e' })) {
    ground.setAttribute(name, value);
  }
  svg.append(ground);
  return svg;
}

const single = $state<{ look: GardenerLook; pose: Pose; tilt: number }>({
  look: defaultGardenerLook,
  pose: 'stand',
  tilt: 0,
});

const params = new URLSearchParams(location.search);
if (params.has('gallery')) {
  const looks: GardenerLook[] = [];
  const kind = params.get('gallery');
  if (kind === 'hair') {
    for (const hat of lookValues.hat)
      for (const hair of lookValues.hair) looks.push({ ...defaultGardenerLook, hair, hat });
  } else if (kind === 'skin') {
    lookValues.skin.forEach((skin, i) =>
      looks.push({
        ...defaultGardenerLook,
        skin,
        hairColour: lookValues.hairColour[i],
        clothes: lookValues.clothes[i % lookValues.clothes.length],
        hair: lookValues.hair[(i + 2) % lookValues.hair.length],
        presentation: i % 2 === 0 ? 'girl' : 'boy',
        hat: lookValues.hat[i % 3],
      }),
    );
  } else {
    looks.push(defaultGardenerLook, { presentation: 'boy', skin: 'skin-5', hair: 'short', hairColour: 'black', clothes: 'dusk', hat: 'cap' });
  }
  const grid = document.createElement('div');
  grid.className = 'figures__grid';
  main.append(grid);
  const shownPoses: readonly Pose[] = kind === 'poses' || kind === null || kind === '' ? poses : ['stand'];
  for (const look of looks) {
    for (const pose of shownPoses) {
      const cell = document.createElement('figure');
      const svg = picture(`${look.hair} ${look.hat} ${pose}`);
      mount(Figure, { target: svg, props: { look, pose, tilt: pose === 'pour' ? 1 : 0 } });
      const caption = document.createElement('figcaption');
      caption.textContent = `${look.presentation} ${look.skin} ${look.hair} ${look.hat} ${pose}`;
      cell.append(svg, caption);
      grid.append(cell);
    }
  }
} else {
  const svg = picture('The gardener');
  svg.classList.add('figures__single');
  main.append(svg);
  mount(Figure, { target: svg, props: single });
}

Object.assign(window, {
  figureHarness: {
    set(next: Partial<{ look: GardenerLook; pose: Pose; tilt: number }>) {
      Object.assign(single, next);
    },
  },
});
document.documentElement.dataset.ready = 'true';
