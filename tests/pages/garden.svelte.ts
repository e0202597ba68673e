// The garden scene under the game's style sheet, its inputs set by a test
// through `window.garden` and every event it raises recorded in order.
import '../../page/style.css';
import './garden.css';
import { mount } from 'svelte';
import GardenScene from '../../views/rose/garden/GardenScene.svelte';
import type { Act } from '../../views/rose/garden/walker.svelte';
import type { LightOfDay } from '../../model/invitations';
import { defaultGardenerLook, type GardenerLook } from '../../model/records';
import { pictures as drawings } from '../../views/rose/pictures';

const pictures = {
  blushing: drawings.blushing,
  fullBloom: drawings['full-bloom'],
  halfBloom: drawings['half-bloom'],
  thirsty: drawings.thirsty,
  waiting: drawings.waiting,
  windblown: drawings.windblown,
} as const;

type Inputs = {
  picture: string;
  alt: string;
  turned: boolean;
  light: LightOfDay;
  look: GardenerLook;
  weeds: number;
  petals: number;
  wind: boolean;
  pouring: boolean;
  tilt: number;
  ringOpen: boolean;
};

/** What a test may set: the inputs, with the picture named by its mood or stage. */
type Settings = Partial<Omit<Inputs, 'picture'>> & { picture?: keyof typeof pictures };

const inputs = $state<Inputs>({
  picture: pictures.fullBloom,
  alt: 'The rose, in full bloom.',
  turned: false,
  light: 'day',
  look: defaultGardenerLook,
  weeds: 0,
  petals: 0,
  wind: false,
  pouring: false,
  tilt: 0,
  ringOpen: false,
});

const events: string[] = [];
let roseTarget = $state<SVGElement | null>(null);
const record = (name: string) => () => events.push(name);

const scene = mount(GardenScene, {
  target: document.getElementById('garden')!,
  props: {
    get picture() {
      return inputs.picture;
    },
    get alt() {
      return inputs.alt;
    },
    get turned() {
      return inputs.turned;
    },
    get light() {
      return inputs.light;
    },
    get look() {
      return inputs.look;
    },
    get weeds() {
      return inputs.weeds;
    },
    get petals() {
      return inputs.petals;
    },
    get wind() {
      return inputs.wind;
    },
    get pouring() {
      return inputs.pouring;
    },
    get tilt() {
      return inputs.tilt;
    },
    get ringOpen() {
      return inputs.ringOpen;
    },
    get roseTarget() {
      return roseTarget;
    },
    set roseTarget(element) {
      roseTarget = element ?? null;
    },
    onrose: record('rose'),
    onstroke: record('stroke'),
    // The can drives the pour as the rose screen would: pouring while held.
    onpourstart: () => {
      events.push('pourstart');
      inputs.pouring = true;
    },
    onpourtilt: (tilt: number) => {
      events.push(`pourtilt ${Math.round(tilt * 100) / 100}`);
      inputs.tilt = tilt;
    },
    onpourend: () => {
      events.push('pourend');
      inputs.pouring = false;
      inputs.tilt = 0;
    },
    oncare: (act: string) => events.push(act),
  },
});

const harness = {
  events,
  set(settings: Settings): void {
    const { picture, ...rest } = settings;
    Object.assign(inputs, rest);
    if (picture) inputs.picture = pictures[picture];
  },
  act(kind: Act, duration?: number): void {
    scene.act(kind, duration);
  },
  /** Whether the scene handed back its rose target, and that is the focused element. */
  targetFocused(): boolean {
    return roseTarget !== null && document.activeElement === roseTarget;
  },
  focusTarget(): void {
    roseTarget?.focus();
  },
};
Object.defineProperty(window, 'garden', { value: harness });
document.documentElement.dataset.ready = '';
