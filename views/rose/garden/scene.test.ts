import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Scene, type PressTarget, type SceneInputs } from './scene.svelte';
import type { Sample } from './gestures';
import { Walker } from './walker.svelte';

type Inputs = { -readonly [K in keyof SceneInputs]: SceneInputs[K] };

/** A scene with recorded events and the given inputs. */
function setUp(inputs: Partial<Pick<Inputs, 'weeds' | 'petals' | 'wind' | 'pouring'>> = {}) {
  const events: string[] = [];
  const record =
    (name: string) =>
    (...values: number[]) =>
      events.push(values.length ? `${name} ${values[0]}` : name);
  const given: Inputs = {
    weeds: 0,
    petals: 0,
    wind: false,
    pouring: false,
    onrose: record('rose'),
    onstroke: record('stroke'),
    onpourstart: record('pourstart'),
    onpourtilt: record('pourtilt'),
    onpourend: record('pourend'),
    oncare: (act) => events.push(act),
    ...inputs,
  };
  const walker = new Walker({ reduced: true });
  const scene = new Scene(() => given, walker);
  /** A whole gesture: press at the first point, move through the middle ones, let go at the last. */
  const gesture = (target: PressTarget, points: readonly (readonly [number, number])[], ms: number, pointer = 1) => {
    const at = (i: number): Sample => ({ x: points[i][0], y: points[i][1], t: (ms * i) / Math.max(1, points.length - 1) });
    const started = scene.press(target, at(0), pointer);
    for (let i = 1; i < points.length - 1; i++) scene.move(at(i), pointer);
    scene.release(at(points.length - 1), pointer);
    return started;
  };
  return { scene, walker, events, given, gesture };
}

const weed = (index: number): PressTarget => ({ kind: 'weed', index });
const rose: PressTarget = { kind: 'rose' };
const can: PressTarget = { kind: 'can' };
const windbreak: PressTarget = { kind: 'windbreak' };
const picture: PressTarget = { kind: 'picture' };

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the watering can', () => {
  it('reports the tilt of each move and lets go with a line, however short the press', () => {
    const { gesture, events, scene } = setUp();
    gesture(can, [[110, 200], [122, 200], [186, 200], [250, 90], [110, 60], [110, 60]], 600);
    expect(events).toEqual(['pourstart', 'pourtilt 0', 'pourtilt 0.5', 'pourtilt 1', 'pourtilt 0', 'pourend']);
    expect(scene.narration).toBe('Your gardener waters her.');
  });

  it('a quick press starts and ends a pour', () => {
    const { gesture, events, scene } = setUp();
    gesture(can, [[110, 200], [110, 200]], 40);
    expect(events).toEqual(['pourstart', 'pourend']);
    expect(scene.narration).toBe('Your gardener waters her.');
  });

  it('a cancelled press ends the pour without a line', () => {
    const { scene, events } = setUp();
    scene.press(can, { x: 110, y: 200, t: 0 }, 7);
    scene.cancel(7);
    expect(events).toEqual(['pourstart', 'pourend']);
    expect(scene.narration).toBe('');
    expect(scene.inProgress).toBeNull();
  });
});

describe('weeds', () => {
  it.each([
    ['a rise of 60 in 1 s with 20 sideways pulls it', [[190, 180], [200, 150], [210, 120]], 1000, true],
    ['a rise of 40 does not', [[190, 180], [190, 140]], 500, false],
    ['a rise of 60 with 70 sideways does not', [[190, 180], [260, 120]], 500, false],
    ['a rise of 60 over 2.5 s does not', [[190, 180], [190, 120]], 2500, false],
  ] as const)('%s', (_, points, ms, pulled) => {
    const { gesture, scene, walker, events } = setUp({ weeds: 2 });
    gesture(weed(0), points, ms);
    expect(scene.standingWeeds).toEqual(pulled ? [1] : [0, 1]);
    expect(scene.narration).toBe(pulled ? 'Your gardener pulls a weed.' : '');
    expect(walker.current).toBe(pulled ? 'weed' : 'idle');
    expect(events).toEqual([]);
  });

  it('with three weeds, raises the weeding once, on the third pull', () => {
    const { gesture, scene, events } = setUp({ weeds: 3 });
    const swipe = [[190, 180], [190, 110]] as const;
    gesture(weed(1), swipe, 300);
    expect([events, scene.said]).toEqual([[], 1]);
    gesture(weed(0), swipe, 300);
    expect([events, scene.said]).toEqual([[], 2]);
    gesture(weed(2), swipe, 300);
    expect([events, scene.said]).toEqual([['weed'], 3]);
    expect(scene.standingWeeds).toEqual([]);
  });

  it('a count above the places on the rim is finished when every weed drawn is pulled', () => {
    const { gesture, scene, events } = setUp({ weeds: 6 });
    expect(scene.standingWeeds).toEqual([0, 1, 2, 3]);
    for (const index of [0, 1, 2, 3]) gesture(weed(index), [[190, 180], [190, 110]], 300);
    expect(events).toEqual(['weed']);
  });

  it('counts a weed pulled twice once, and a pulled weed cannot be pressed again', () => {
    const { scene, events } = setUp({ weeds: 2 });
    const down = (p: number) => scene.press(weed(0), { x: 190, y: 180, t: 0 }, p);
    const up = (p: number) => scene.release({ x: 190, y: 100, t: 200 }, p);
    expect(down(1)).toBe(true);
    up(1);
    expect(down(2)).toBe(false);
    up(2);
    expect([scene.pulled, events, scene.said]).toEqual([[0], [], 1]);
  });

  it('a weed the count took away while it was held is not pulled', () => {
    const { scene, given, events } = setUp({ weeds: 3 });
    scene.press(weed(2), { x: 190, y: 180, t: 0 }, 1);
    given.weeds = 2;
    scene.weedsChanged(2);
    scene.release({ x: 190, y: 100, t: 200 }, 1);
    expect([scene.pulled, events, scene.narration]).toEqual([[], [], '']);
  });

  it('the weed act returns to rest after 900 ms', () => {
    const { gesture, walker } = setUp({ weeds: 2 });
    gesture(weed(0), [[190, 180], [190, 110]], 300);
    vi.advanceTimersByTime(899);
    expect(walker.current).toBe('weed');
    vi.advanceTimersByTime(1);
    expect(walker.current).toBe('idle');
  });

  it('all stand again when the count changes', () => {
    const { gesture, scene, given } = setUp({ weeds: 3 });
    gesture(weed(0), [[190, 180], [190, 110]], 300);
    scene.weedsChanged(3);
    expect(scene.standingWeeds).toEqual([1, 2]);
    given.weeds = 0;
    scene.weedsChanged(0);
    given.weeds = 4;
    scene.weedsChanged(4);
    expect(scene.standingWeeds).toEqual([0, 1, 2, 3]);
  });
});

describe('fallen petals', () => {
  it.each([
    ['a level sweep from 150 to 270 is recognised', [[150, 180], [210, 183], [270, 186]], true],
    ['a sweep from 150 to 225 is not', [[150, 180], [190, 180], [225, 180]], false],
    ['a sweep from 120 to 240 that dips 80 is not', [[120, 150], [180, 230], [240, 160]], false],
  ] as const)('%s', (_, points, swept) => {
    const { gesture, scene, walker, events } = setUp({ petals: 3 });
    expect(gesture(picture, points, 500)).toBe(true);
    expect(events).toEqual(swept ? ['petals'] : []);
    expect(scene.narration).toBe(swept ? 'Your gardener gathers her petals.' : '');
    expect(walker.current).toBe(swept ? 'petals' : 'idle');
  });

  it('nothing starts on the open picture without petals', () => {
    const { gesture, events } = setUp({ petals: 0 });
    expect(gesture(picture, [[150, 180], [270, 180]], 500)).toBe(false);
    expect(events).toEqual([]);
  });
});

describe('the windbreak', () => {
  it('follows the drag and shades her when let go in the zone', () => {
    const { scene, events, walker } = setUp({ wind: true });
    scene.press(windbreak, { x: 250, y: 200, t: 0 }, 1);
    expect(scene.drag).toEqual({ x: 250, y: 200 });
    scene.move({ x: 190, y: 170, t: 100 }, 1);
    expect(scene.drag).toEqual({ x: 190, y: 170 });
    scene.release({ x: 140, y: 150, t: 200 }, 1);
    expect([scene.drag, events, walker.current]).toEqual([null, ['shade'], 'shade']);
    expect(scene.narration).toBe('Your gardener sets the windbreak against the wind.');
  });

  it('goes back to rest when let go outside the zone', () => {
    const { gesture, scene, events } = setUp({ wind: true });
    gesture(windbreak, [[250, 200], [180, 150]], 300);
    expect([scene.drag, events, scene.narration]).toEqual([null, [], '']);
  });

  it('goes back to rest when the press is cancelled, even over the zone', () => {
    const { scene, events } = setUp({ wind: true });
    scene.press(windbreak, { x: 250, y: 200, t: 0 }, 1);
    scene.move({ x: 140, y: 150, t: 100 }, 1);
    scene.cancel(1);
    expect([scene.drag, events, scene.narration]).toEqual([null, [], '']);
  });

  it('sets nothing when the wind dropped while it was held', () => {
    const { scene, given, events } = setUp({ wind: true });
    scene.press(windbreak, { x: 250, y: 200, t: 0 }, 1);
    given.wind = false;
    scene.release({ x: 140, y: 150, t: 200 }, 1);
    expect([scene.drag, events, scene.narration]).toEqual([null, [], '']);
  });

  it('cannot be taken while the air is still', () => {
    const { scene } = setUp({ wind: false });
    expect(scene.press(windbreak, { x: 250, y: 200, t: 0 }, 1)).toBe(false);
  });
});

describe('the rose', () => {
  it.each([
    ['a tap that wanders 5 units opens the ring', [[180, 100], [183, 104], [180, 100]], 150, ['rose']],
    ['a 50-unit stroke over 300 ms touches her', [[160, 100], [185, 100], [210, 100]], 300, ['stroke']],
    ['a 50-unit flick in 100 ms does nothing', [[160, 100], [210, 100]], 100, []],
    ['a 20-unit move does nothing', [[170, 100], [190, 100]], 400, []],
  ] as const)('%s', (_, points, ms, raised) => {
    const { gesture, events, scene, walker } = setUp();
    gesture(rose, points, ms);
    expect(events).toEqual(raised);
    const stroked = raised[0] === 'stroke';
    expect(scene.narration).toBe(stroked ? 'Your gardener touches her petals.' : '');
    expect(walker.current).toBe(stroked ? 'touch' : 'idle');
  });

  it('Enter or Space raises onrose, once however long held; other keys pass', () => {
    const { scene, events } = setUp();
    expect([scene.key('Enter', false), scene.key('Enter', true), scene.key('Enter', true)]).toEqual([true, true, true]);
    expect([scene.key(' ', false), scene.key('a', false), scene.key('Escape', false)]).toEqual([true, false, false]);
    expect(events).toEqual(['rose', 'rose']);
  });

  it('a click no pointer made raises onrose; a pointer\'s click does not', () => {
    const { scene, events } = setUp();
    scene.click(true);
    expect(events).toEqual([]);
    scene.click(false);
    expect(events).toEqual(['rose']);
  });
});

describe('one gesture at a time', () => {
  it('ignores a second pointer while a gesture is in progress', () => {
    const { scene, events } = setUp({ weeds: 1, petals: 3 });
    scene.press(can, { x: 110, y: 200, t: 0 }, 1);
    expect(scene.press(weed(0), { x: 190, y: 180, t: 10 }, 2)).toBe(false);
    expect(scene.press(picture, { x: 150, y: 180, t: 10 }, 2)).toBe(false);
    scene.move({ x: 300, y: 180, t: 20 }, 2);
    scene.release({ x: 300, y: 180, t: 30 }, 2);
    scene.cancel(2);
    expect(scene.inProgress).toBe('can');
    scene.move({ x: 186, y: 200, t: 40 }, 1);
    scene.release({ x: 186, y: 200, t: 50 }, 1);
    expect(events).toEqual(['pourstart', 'pourtilt 0.5', 'pourend']);
    expect(scene.standingWeeds).toEqual([0]);
  });

  it('ignores moves and releases with no gesture in progress', () => {
    const { scene, events } = setUp({ petals: 3 });
    scene.move({ x: 150, y: 180, t: 0 }, 1);
    scene.release({ x: 270, y: 180, t: 10 }, 1);
    scene.cancel(1);
    expect([events, scene.narration]).toEqual([[], '']);
  });
});
