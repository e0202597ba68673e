// The gardener choice in the page's main slot, under the game's style sheet
// and content policy. "?changing" opens it as the player changing a saved
// gardener (a current look and a Close); without it, as on a first visit.
// Tests read what the choice handed back from `window.gardenerHarness`.
import '../../page/style.css';
import { mount } from 'svelte';
import GardenerChoice from '../../views/gardener/GardenerChoice.svelte';
import type { GardenerLook } from '../../model/records';

const saved: GardenerLook = {
  presentation: 'boy',
  skin: 'skin-5',
  hair: 'curly',
  hairColour: 'black',
  clothes: 'dusk',
  hat: 'cap',
};

const harness = { chosen: [] as GardenerLook[], cancels: 0, saved };
Object.assign(window, { gardenerHarness: harness });

const changing = new URLSearchParams(location.search).has('changing');
mount(GardenerChoice, {
  target: document.getElementById('slot')!,
  props: {
    onchoose: (look: GardenerLook) => harness.chosen.push(look),
    ...(changing ? { current: saved, oncancel: () => (harness.cancels += 1) } : {}),
  },
});
document.documentElement.dataset.ready = 'true';
