// The frame's two small state machines, one for the gardener and one for the
// sunset place, and the clock reading the sun area shows. The frame asks for
// whichever choice is missing; a failed read counts as nothing saved, and a
// failed save keeps the choice for this visit with a not-kept hint.

import { defaultGardenerLook, type GardenerLook, type SunsetPlace, type Town } from '../model/records';
import { MS_PER_MINUTE } from '../model/time';
import type { GardenerServices, SunsetServices } from './services';

export type ChoiceState = 'loading' | 'asking' | 'set';

/** What the frame logs to; the page's console by default. */
export type FrameLog = Pick<Console, 'error'>;

/** The town the garden shows: the chosen town, else the guess, else none. */
export function shownTown(place: SunsetPlace | null, guess: Town | null | undefined): Town | null {
  if (place?.kind === 'town') return place.town;
  return guess ?? null;
}

/** The garden's time zone: the chosen town's, else the device's, else UTC. */
export function gardenZone(place: SunsetPlace | null, deviceZone: string | undefined): string {
  if (place?.kind === 'town') return place.town.timeZone;
  return deviceZone ?? 'UTC';
}

export class Frame {
  private readonly sunset: SunsetServices | undefined;
  private readonly gardenerServices: GardenerServices | undefined;
  private readonly deviceZone: string | undefined;
  private readonly log: FrameLog;

  gardener = $state<ChoiceState>('set');
  chosenLook = $state<GardenerLook | null>(null);
  changingGardener = $state(false);
  gardenerKept = $state(true);

  place = $state<ChoiceState>('loading');
  sunsetPlace = $state<SunsetPlace | null>(null);
  changingTown = $state(false);
  townKept = $state(true);
  clock = $state(0);

  // Worked out on every read, so they follow the state they come from.
  get shownTown(): Town | null {
    return shownTown(this.sunsetPlace, this.sunset?.guess);
  }

  get gardenZone(): string {
    return gardenZone(this.sunsetPlace, this.deviceZone);
  }

  get guessed(): boolean {
    return this.sunsetPlace?.kind === 'device-zone';
  }

  /** Whether the gardener choice takes the main slot: asked for, or being changed. */
  get asksGardener(): boolean {
    return this.gardenerServices !== undefined && (this.gardener === 'asking' || this.changingGardener);
  }

  /** The not-kept hint stands above the rose once a gardener is set but could not be kept. */
  get showsGardenerHint(): boolean {
    return this.gardenerServices !== undefined && !this.asksGardener && this.gardener === 'set' && !this.gardenerKept;
  }

  /** The look the rose screen shows: the chosen one, or the default look. */
  get look(): GardenerLook {
    return this.chosenLook ?? defaultGardenerLook;
  }

  constructor(
    sunset: SunsetServices | undefined,
    gardenerServices: GardenerServices | undefined,
    deviceZone: string | undefined,
    log: FrameLog = console,
  ) {
    this.sunset = sunset;
    this.gardenerServices = gardenerServices;
    this.deviceZone = deviceZone;
    this.log = log;
    if (gardenerServices) this.gardener = 'loading';
  }

  /** Reads both saved choices and starts the clock and the listening; gives the operation that stops them. */
  start(): () => void {
    this.readGardener();
    const sunset = this.sunset;
    if (!sunset) return () => {};
    this.clock = sunset.now();
    sunset.load().then(
      (place) => {
        this.sunsetPlace = place;
        this.place = place ? 'set' : 'asking';
      },
      (error: unknown) => {
        this.log.error('sunset: the device could not read the saved town; asking again', error);
        this.townKept = false;
        this.place = 'asking';
      },
    );
    const timer = setInterval(() => (this.clock = sunset.now()), MS_PER_MINUTE);
    const stopListening = sunset.changes(() => this.takeOtherPagePlace(sunset));
    return () => {
      clearInterval(timer);
      stopListening();
    };
  }

  chooseGardener(look: GardenerLook): void {
    this.chosenLook = look;
    this.gardener = 'set';
    this.changingGardener = false;
    this.gardenerServices?.save(look).then(
      () => (this.gardenerKept = true),
      (error: unknown) => {
        this.log.error('gardener: the device could not keep the gardener', error);
        this.gardenerKept = false;
      },
    );
  }

  /** Takes a town or the device-zone choice; nothing happens without sunset services. */
  choosePlace(place: SunsetPlace): void {
    const sunset = this.sunset;
    if (!sunset) return;
    this.sunsetPlace = place;
    this.changingTown = false;
    this.place = 'set';
    this.clock = sunset.now();
    sunset.save(place).then(
      () => (this.townKept = true),
      (error: unknown) => {
        this.log.error('sunset: the device could not keep the town', error);
        this.townKept = false;
      },
    );
  }

  changeGardener(): void {
    if (this.gardener === 'set') this.changingGardener = true;
  }

  cancelGardenerChange(): void {
    this.changingGardener = false;
  }

  changeTown(): void {
    if (this.place === 'set') this.changingTown = true;
  }

  cancelTownChange(): void {
    this.changingTown = false;
  }

  private readGardener(): void {
    const services = this.gardenerServices;
    if (!services) return;
    services.load().then(
      (look) => {
        this.chosenLook = look;
        this.gardener = look ? 'set' : 'asking';
      },
      (error: unknown) => {
        this.log.error('gardener: the device could not read the saved gardener; asking again', error);
        this.gardenerKept = false;
        this.gardener = 'asking';
      },
    );
  }

  // A gardener saved on another page is not taken in; a town is.
  private takeOtherPagePlace(sunset: SunsetServices): void {
    sunset.load().then(
      (place) => {
        if (!place) return;
        this.sunsetPlace = place;
        this.place = 'set';
        this.clock = sunset.now();
      },
      (error: unknown) => this.log.error('sunset: could not read the town another tab chose', error),
    );
  }
}
