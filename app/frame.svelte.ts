// The frame's two saved choices, the gardener and the sunset place, and the
// clock reading the sun area shows. The frame asks for whichever choice is
// missing; a town saved on another page is taken in, a gardener is not.

import { defaultGardenerLook, type GardenerLook, type SunsetPlace, type Town } from '../model/records';
import { MS_PER_MINUTE } from '../model/time';
import { zoneChooser } from '../places/zone-stand-in';
import { SavedChoice, type ChoiceLog, type ChoiceState } from './saved-choice.svelte';
import type { GardenerServices, SunsetServices } from '../views/services';

export type { ChoiceState };

/** What the frame logs to; the page's console by default. */
export type FrameLog = ChoiceLog;

const gardenerMessages = {
  readFailed: 'gardener: the device could not read the saved gardener; asking again',
  saveFailed: 'gardener: the device could not keep the gardener',
} as const;

const townMessages = {
  readFailed: 'sunset: the device could not read the saved town; asking again',
  saveFailed: 'sunset: the device could not keep the town',
  takeInFailed: 'sunset: could not read the town another tab chose',
} as const;

// The guess and the device's zone are asked for only when no town is chosen:
// reading the device's zone is the platform's first date formatting, which
// takes a while, and a garden with a town never needs it at start.

/** The town the garden shows: the chosen town, else the guess, else none. */
export function shownTown(place: SunsetPlace | null, guess: () => Town | null | undefined): Town | null {
  if (place?.kind === 'town') return place.town;
  return guess() ?? null;
}

/** The garden's time zone: the chosen town's, else the device's, else UTC. */
export function gardenZone(place: SunsetPlace | null, deviceZone: () => string | undefined): string {
  if (place?.kind === 'town') return place.town.timeZone;
  return deviceZone() ?? 'UTC';
}

/**
 * What the page shell gives the frame. The services are the page's for its
 * life, so they are read once; the device's zone is read at each use.
 */
export type FrameProps = {
  readonly sunset?: SunsetServices;
  readonly gardener?: GardenerServices;
  readonly deviceZone?: string;
};

/** Gives the zone the garden keeps time by for a wanted zone and the device's, asked for when needed (see zoneChooser). */
export type ZoneInUse = (zone: string, fallback: () => string) => string;

/** One chooser for the page, so each replaced zone is said once. */
const pageZoneInUse: ZoneInUse = zoneChooser();

export class Frame {
  private readonly props: () => FrameProps;
  private readonly sunset: SunsetServices | undefined;
  private readonly hasGardenerServices: boolean;
  private readonly zoneInUse: ZoneInUse;

  readonly gardenerChoice: SavedChoice<GardenerLook>;
  readonly placeChoice: SavedChoice<SunsetPlace>;
  clock = $state(0);
  /**
   * The rose screen on the page has shown her, or given up reading, or waited
   * long enough: what stands under it may show. Until then the town choice
   * and the sun area wait, so that she does not push them down as she comes.
   */
  roseReady = $state(false);

  get gardener(): ChoiceState {
    return this.gardenerChoice.state;
  }
  get chosenLook(): GardenerLook | null {
    return this.gardenerChoice.value;
  }
  get changingGardener(): boolean {
    return this.gardenerChoice.changing;
  }
  get gardenerKept(): boolean {
    return this.gardenerChoice.kept;
  }
  get place(): ChoiceState {
    return this.placeChoice.state;
  }
  get sunsetPlace(): SunsetPlace | null {
    return this.placeChoice.value;
  }
  get changingTown(): boolean {
    return this.placeChoice.changing;
  }
  get townKept(): boolean {
    return this.placeChoice.kept;
  }

  // Worked out on every read, so they follow the state they come from.
  // A zone the engine cannot format in is replaced here, where the frame
  // hands zones out, so no view ever meets one; the saved town keeps its own.
  get shownTown(): Town | null {
    const town = shownTown(this.sunsetPlace, () => this.sunset?.guess);
    if (town === null) return null;
    const timeZone = this.zoneInUse(town.timeZone, () => this.deviceZone());
    return timeZone === town.timeZone ? town : { ...town, timeZone };
  }

  get gardenZone(): string {
    return this.zoneInUse(gardenZone(this.sunsetPlace, () => this.deviceZone()), () => this.deviceZone());
  }

  private deviceZone(): string {
    return this.props().deviceZone ?? 'UTC';
  }

  get guessed(): boolean {
    return this.sunsetPlace?.kind === 'device-zone';
  }

  /** Whether the gardener choice takes the main slot: asked for, or being changed. */
  get asksGardener(): boolean {
    return this.hasGardenerServices && (this.gardener === 'asking' || this.changingGardener);
  }

  /** The not-kept hint stands above the rose once a gardener is set but could not be kept. */
  get showsGardenerHint(): boolean {
    return this.hasGardenerServices && !this.asksGardener && this.gardener === 'set' && !this.gardenerKept;
  }

  /**
   * The rose screen shows once a gardener of the wiring is set and not being
   * chosen, and the sunset place has been read: she is built once, in her
   * garden's zone and light, never first in the device's.
   */
  get showsRose(): boolean {
    const placeRead = this.sunset === undefined || this.place !== 'loading';
    return this.hasGardenerServices && !this.asksGardener && this.gardener === 'set' && placeRead;
  }

  /** Whether what stands under the rose may show: there is no rose screen, or it is ready. */
  private get underRose(): boolean {
    return !this.showsRose || this.roseReady;
  }

  /** The town choice shows while the place is asked for or being changed, once the rose above it stands. */
  get asksTown(): boolean {
    return this.sunset !== undefined && !this.asksGardener && this.underRose && (this.place === 'asking' || this.changingTown);
  }

  /** The sun area shows once a place is set and not being changed, once the rose above it stands. */
  get showsSun(): boolean {
    return this.sunset !== undefined && !this.asksGardener && this.underRose && this.place === 'set' && !this.changingTown;
  }

  /** The look the rose screen shows: the chosen one, or the default look. */
  get look(): GardenerLook {
    return this.chosenLook ?? defaultGardenerLook;
  }

  constructor(props: () => FrameProps, log: FrameLog = console, zoneInUse: ZoneInUse = pageZoneInUse) {
    this.props = props;
    const { sunset, gardener: gardenerServices } = props();
    this.sunset = sunset;
    this.zoneInUse = zoneInUse;
    this.hasGardenerServices = gardenerServices !== undefined;
    this.gardenerChoice = new SavedChoice(
      gardenerServices && { load: () => gardenerServices.loadGardener(), save: (look) => gardenerServices.saveGardener(look) },
      gardenerMessages,
      log,
    );
    // Without sunset services nothing stands in for a place, and nothing shows.
    this.placeChoice = new SavedChoice(
      sunset && { load: () => sunset.loadSunsetPlace(), save: (place) => sunset.saveSunsetPlace(place) },
      townMessages,
      log,
      'loading',
    );
  }

  /** Reads both saved choices and starts the clock and the listening; gives the operation that stops them. */
  start(): () => void {
    this.gardenerChoice.load();
    const sunset = this.sunset;
    if (!sunset) return () => {};
    this.clock = sunset.now();
    this.placeChoice.load();
    const timer = setInterval(() => (this.clock = sunset.now()), MS_PER_MINUTE);
    const stopListening = sunset.onChange((notice) => {
      if (notice !== 'place') return;
      void this.placeChoice.takeIn().then((taken) => {
        if (taken) this.clock = sunset.now();
      });
    });
    return () => {
      clearInterval(timer);
      stopListening();
    };
  }

  /** The rose screen says whether it stands (true) or has left the page (false). */
  roseStands(ready: boolean): void {
    this.roseReady = ready;
  }

  /**
   * Takes the look at once. Its save is handed to the store a moment later:
   * the rose screen that takes the slot reads the same table first, and
   * behind a write its reads would wait until the write reached the disk.
   */
  chooseGardener(look: GardenerLook): void {
    this.gardenerChoice.choose(look, (save) => setTimeout(save, 0));
  }

  /** Takes a town or the device-zone choice; nothing happens without sunset services. */
  choosePlace(place: SunsetPlace): void {
    const sunset = this.sunset;
    if (!sunset) return;
    this.placeChoice.choose(place);
    this.clock = sunset.now();
  }

  changeGardener(): void {
    this.gardenerChoice.change();
  }

  cancelGardenerChange(): void {
    this.gardenerChoice.cancel();
  }

  changeTown(): void {
    this.placeChoice.change();
  }

  cancelTownChange(): void {
    this.placeChoice.cancel();
  }
}
