// The rose screen's state: what it read through the wiring, its clock
// reading, the pour, the touch and the open sections, and everything worked
// out from them. A pour tick moves only the amount poured, so only the
// preview, the meter and the pour line follow it.

import type { Wiring } from '../services';
import { copy } from '../../copy/deck';
import { localDay, localMinutes, prepareCalendar, type LocalDay } from '../../model/calendar';
import { KeyChances, makeCareEvent, pour, type Pour } from '../../model/care';
import { inInvitationWindow, lightOfDay, type LightOfDay } from '../../model/invitations';
import {
  inWind,
  replayFacts,
  replayLog,
  replayMore,
  replayOfFacts,
  roseAt,
  roseState,
  type LogReplay,
  type Mood,
  type RoseState,
} from '../../model/judge';
import { makeOpenedPetal, petalChoice, type PetalChoice } from '../../model/petals';
import type { CareAct, CareEvent, Key, OpenedPetal, Town } from '../../model/records';
import { initialTouchState, touchReaction, TOUCH, type TouchState } from '../../model/touch';
import { POUR, pourCounts, pourLine, pourTick, type PourLine } from './pour';
import { roseNumbers, type NumberRow } from './numbers';
import { lastCall } from './memo';
import { mergeReloaded } from './reload';
import { pictureName, roseWords, type PictureName } from './words';

/**
 * The part of the wiring the screen itself uses; `changes` may be missing,
 * and so may the log's start and summary: the screen then reads the whole
 * log before it shows her.
 */
export type RoseWiring = Pick<
  Wiring,
  'identity' | 'loadCare' | 'loadPastKeys' | 'loadOpened' | 'appendCare' | 'appendOpened' | 'now' | 'clientVersion' | 'sentences'
> &
  Partial<Pick<Wiring, 'onChange' | 'loadLogStart' | 'loadLog' | 'keepLogSummary'>>;

type LogStart = Awaited<ReturnType<Wiring['loadLogStart']>>;
type LogRows = Awaited<ReturnType<Wiring['loadLog']>>;

/**
 * Runs work that can wait until she has been drawn and the page has
 * settled: her picture, and what stands under her, are drawn in the frames
 * after the one that first shows her, and a long read of the log meanwhile
 * would hold them up.
 */
export type AfterPaint = (run: () => void) => void;

/** How long the page is left to settle after the frame that shows her. */
const SETTLE_MS = 1000;

const afterPaintDefault: AfterPaint = (run) => {
  if (typeof requestAnimationFrame !== 'function') {
    setTimeout(run, SETTLE_MS);
    return;
  }
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(run, SETTLE_MS)));
};

/** What the rose screen is given, read afresh at each use: the zone and the town may change while it stands. */
export type RoseProps = { readonly wiring: RoseWiring; readonly timeZone: string; readonly place: Town | null };

export type RoseLog = Pick<Console, 'error'>;

/** Judges the care log; handed in so tests can count the calls. */
export type Judge = typeof roseState;

const NO_PETAL: PetalChoice = Object.freeze({ kind: 'none' });

/**
 * How long what stands under the screen waits for her first reads; past it,
 * it shows even though she may still push it down when she comes.
 */
export const PATIENCE_MS = 1500;

/** The performance mark made when the screen's first reads have answered. */
export const READS_DONE = 'rose: reads done';
/** The performance mark made when the screen has first judged her log. */
export const FIRST_JUDGED = 'rose: first judged';

export class Rose {
  currentKey = $state<Key | null>(null);
  pastKeys = $state.raw<readonly Key[]>([]);
  // Raw: the lists are replaced whole, never changed in place, and judging
  // reads every record, which must not go through a proxy.
  care = $state.raw<readonly CareEvent[]>([]);
  /**
   * Where judging stood after the log's rows up to its kept summary, while
   * the whole log is still being read: `care` then holds only the care
   * after those rows. Null once the whole log is in.
   */
  base = $state.raw<LogReplay | null>(null);
  opened = $state.raw<readonly OpenedPetal[]>([]);
  clock = $state(0);
  kept = $state(true);
  numbersOpen = $state(false);
  safeOpen = $state(false);
  openedInWindow = $state(false);
  ringOpen = $state(false);
  pouring = $state(false);
  poured = $state(0);
  tilt = $state<number>(POUR.buttonTilt);
  touchReply = $state('');
  touchBlush = $state(false);
  /** Her first reads have answered (either way), or the page has waited long enough for them. */
  ready = $state(false);

  private touchState: TouchState = initialTouchState();
  private fondCount = 0;
  private pourTimer: ReturnType<typeof setInterval> | undefined;
  private touchTimer: ReturnType<typeof setTimeout> | undefined;

  readonly keys: readonly Key[] = $derived(this.currentKey === null ? [] : [this.currentKey, ...this.pastKeys]);

  private everJudged = false;
  private lastRose: RoseState | null = null;
  private stopped = false;
  /** The whole log has been asked for in place of the summary; `keepAfter`: a new summary is to be kept from it. */
  private wholeAsked = false;
  private keepAfter = false;

  // Judging replays the whole log, so it is remembered for its inputs: it
  // runs again only when the log, the keys, the clock reading or the zone
  // change, however often the screen reads the rose while a pour ticks.
  private readonly judged = lastCall(
    (
      care: readonly CareEvent[],
      base: LogReplay | null,
      key: Key,
      pastKeys: readonly Key[],
      clock: number,
      timeZone: string,
    ) => {
      const keys = [key, ...pastKeys];
      let rose: RoseState | null;
      if (base === null) {
        rose = this.judge(care, keys, clock, timeZone);
      } else {
        // Taken on from the summary; should that ever not give what the
        // whole log gives, she stays as she was until the whole log is in.
        const replayed = replayMore(base, care, keys, timeZone);
        if (replayed === null) queueMicrotask(() => this.takeWhole());
        rose = replayed === null ? this.lastRose : roseAt(replayed, clock);
      }
      if (rose !== null && !this.everJudged) performance.mark(FIRST_JUDGED);
      this.everJudged ||= rose !== null;
      this.lastRose = rose;
      return rose;
    },
  );

  // `.by` where the props given to the constructor are read: they are set
  // only once the fields are, and a derived value is worked out when read.
  readonly rose: RoseState | null = $derived.by(() =>
    this.currentKey === null
      ? null
      : this.judged(this.care, this.base, this.currentKey, this.pastKeys, this.clock, this.props().timeZone),
  );

  readonly today: LocalDay | null = $derived.by(() =>
    this.currentKey === null ? null : localDay(this.clock, this.props().timeZone),
  );

  readonly petal: PetalChoice = $derived.by(() =>
    this.currentKey === null
      ? NO_PETAL
      : petalChoice(this.props().wiring.sentences, this.opened, this.keys, this.clock, this.props().timeZone),
  );

  readonly inWindow: boolean = $derived.by(() => {
    const town = this.props().place;
    return town !== null && this.clock > 0 && inInvitationWindow(this.clock, town);
  });

  readonly light: LightOfDay = $derived.by(() => {
    const town = this.props().place;
    return town !== null && this.clock > 0 ? lightOfDay(this.clock, town) : 'day';
  });

  /** The day's chances of the current rose, made once per key. */
  private readonly chances: KeyChances | null = $derived(this.currentKey === null ? null : new KeyChances(this.currentKey));

  readonly weeds: number = $derived(
    this.rose?.needs.weeds && this.chances && this.today ? this.chances.weedCount(this.today) : 0,
  );

  readonly petals: number = $derived(
    this.rose?.needs.petals && this.chances && this.today ? this.chances.petalCount(this.today) : 0,
  );

  /** She was shaded today and the wind still blows: the windbreak stays standing by her until it drops. */
  readonly sheltered: boolean = $derived.by(() => {
    if (!this.rose || this.rose.needs.wind || !this.chances || !this.today) return false;
    return inWind(this.chances.wind(this.today), localMinutes(this.clock, this.props().timeZone));
  });

  readonly mood: Mood | null = $derived(this.touchBlush ? 'blushing' : (this.rose?.mood ?? null));

  readonly picture: PictureName | null = $derived(
    this.rose && this.mood ? pictureName(this.rose.stage, this.mood) : null,
  );

  readonly pictureText: string = $derived(this.rose && this.mood ? copy.rose.picture(this.rose.stage, this.mood) : '');

  readonly preview: Pour | null = $derived(this.rose ? pour(this.rose.water, this.poured) : null);

  readonly line: PourLine = $derived(pourLine(this.pouring, this.preview));

  readonly words: string = $derived(
    this.rose
      ? roseWords({
          rose: this.rose,
          touchReply: this.touchReply,
          petal: this.petal,
          inWindow: this.inWindow,
          openedInWindow: this.openedInWindow,
        })
      : '',
  );

  readonly numbers: readonly NumberRow[] = $derived(this.rose ? roseNumbers(this.rose) : []);

  constructor(
    private readonly props: () => RoseProps,
    private readonly log: RoseLog = console,
    private readonly judge: Judge = roseState,
    private readonly afterPaint: AfterPaint = afterPaintDefault,
  ) {}

  /** Reads the log and keys, starts the clock and the listening; gives the operation that stops everything. */
  start(): () => void {
    const { wiring, timeZone } = this.props();
    this.stopped = false;
    this.clock = wiring.now();
    const patience = setTimeout(() => (this.ready = true), PATIENCE_MS);
    const answered = () => {
      clearTimeout(patience);
      this.ready = true;
    };
    const open = async () => {
      const [identity, start, pastKeys] = await Promise.all([wiring.identity(), this.loadStart(), wiring.loadPastKeys()]);
      if (this.stopped) return;
      // The garden's zone as it stands now: her town may have been read meanwhile.
      const base = this.baseOf(start, [identity.publicKey, ...pastKeys], this.props().timeZone);
      // A summary that cannot be taken up: the whole log, before she shows.
      const rows = base === null && start.summary !== null ? await this.loadWhole() : start;
      if (this.stopped) return;
      // Where the opening's own work starts, for a profile or a benchmark.
      performance.mark(READS_DONE);
      this.base = base;
      this.care = rows.care;
      this.pastKeys = pastKeys;
      this.opened = base === null ? rows.opened : [...(start.summary?.opened ?? []), ...rows.opened];
      if (!identity.kept) this.kept = false;
      this.currentKey = identity.publicKey;
      answered();
      // Once she is drawn: the whole log when she was shown from the
      // summary, and a summary for the next start when the kept one is behind.
      this.keepAfter = base === null || start.summary?.through !== start.through;
      if (base !== null) this.afterPaint(() => this.takeWhole());
      else if (this.keepAfter && rows.through !== null) this.afterPaint(() => !this.stopped && this.keepSummary(rows as LogRows));
    };
    open().catch((error: unknown) => {
      if (this.stopped) return;
      this.log.error('rose: could not read her care log', error);
      this.kept = false;
      answered();
    });
    // Her day and hour are read in the garden's zone as soon as the reads answer.
    prepareCalendar(timeZone);
    const clockTimer = setInterval(() => (this.clock = wiring.now()), 30_000);
    // Another page's care, or a rose brought back there, changes the log.
    const stopListening = wiring.onChange?.((notice) => {
      if (notice === 'log' && !this.stopped) this.reload();
    });
    return () => {
      this.stopped = true;
      clearTimeout(patience);
      clearInterval(clockTimer);
      stopListening?.();
      clearInterval(this.pourTimer);
      this.pourTimer = undefined;
      clearTimeout(this.touchTimer);
      this.touchTimer = undefined;
    };
  }

  /** The log to start on: its summary and the rows after it where the wiring offers them, else the whole log. */
  private async loadStart(): Promise<LogStart | (Omit<LogRows, 'through' | 'last'> & { summary: null; through: null })> {
    const { wiring } = this.props();
    if (wiring.loadLogStart && wiring.loadLog) return wiring.loadLogStart();
    const [care, opened] = await Promise.all([wiring.loadCare(), wiring.loadOpened()]);
    return { summary: null, care, opened, through: null };
  }

  private loadWhole(): Promise<LogRows> {
    return this.props().wiring.loadLog!();
  }

  /** The summary taken up with the rows after it, when it was made for these keys and zone and the rows follow on. */
  private baseOf(start: { summary: LogStart['summary']; care: readonly CareEvent[] }, keys: readonly Key[], timeZone: string): LogReplay | null {
    const replayed = start.summary === null ? null : replayOfFacts(start.summary.replay);
    return replayed !== null && replayMore(replayed, start.care, keys, timeZone) !== null ? replayed : null;
  }

  /**
   * Reads the whole log once she stands, and takes it in place of the
   * summary: the care given meanwhile and not yet kept stays. She was judged
   * from the summary exactly as from the whole log, so nothing she shows
   * changes.
   */
  private takeWhole(): void {
    if (this.wholeAsked || this.base === null || this.stopped) return;
    this.wholeAsked = true;
    this.loadWhole().then(
      (rows) => {
        // A reload may have brought the whole log in meanwhile.
        if (this.stopped || this.base === null) return;
        const merged = mergeReloaded(
          { care: this.care, opened: this.opened, pastKeys: this.pastKeys },
          { care: rows.care, opened: rows.opened, pastKeys: this.pastKeys },
        );
        this.base = null;
        this.care = merged.care;
        this.opened = merged.opened;
        if (this.keepAfter) this.afterPaint(() => !this.stopped && this.keepSummary(rows));
      },
      (error: unknown) => this.log.error('rose: could not read her log again', error),
    );
  }

  /** Keeps a summary of the log's rows as read, for the next start to show her from; a failure only costs time. */
  private keepSummary(rows: LogRows): void {
    const { wiring, timeZone } = this.props();
    const key = this.currentKey;
    if (!wiring.keepLogSummary || key === null) return;
    const replay = replayFacts(replayLog(rows.care, [key, ...this.pastKeys], timeZone));
    const summary = { through: rows.through, last: rows.last, opened: rows.opened, replay };
    wiring.keepLogSummary(summary).catch((error: unknown) => this.log.error('rose: could not keep a summary of her log', error));
  }

  /** Reads the log again and merges it with what is held (another page's care, a rose brought back). */
  reload(): void {
    const { wiring } = this.props();
    Promise.all([wiring.loadCare(), wiring.loadPastKeys(), wiring.loadOpened()]).then(
      ([care, pastKeys, opened]) => {
        const merged = mergeReloaded(
          { care: this.care, opened: this.opened, pastKeys: this.pastKeys },
          { care, opened, pastKeys },
        );
        // The whole log is in: no summary stands under it any longer.
        this.base = null;
        this.care = merged.care;
        this.opened = merged.opened;
        this.pastKeys = merged.pastKeys;
        this.clock = wiring.now();
      },
      (error: unknown) => this.log.error('rose: could not read her log again', error),
    );
  }

  /** Logs an act of care at once and hands it to the store without waiting. */
  give(act: CareAct, amount?: number): void {
    const key = this.currentKey;
    if (key === null) return;
    const { wiring, timeZone } = this.props();
    this.clock = wiring.now();
    const event = makeCareEvent(this.clock, timeZone, key, key, act, wiring.clientVersion, amount);
    this.care = [...this.care, event];
    this.handOver(() => wiring.appendCare(event), 'rose: the device could not keep this care');
  }

  startPour(tilt: number): void {
    if (this.pouring || this.rose === null) return;
    this.pouring = true;
    this.poured = 0;
    this.tilt = tilt;
    this.pourTimer = setInterval(() => (this.poured = pourTick(this.poured, this.tilt)), POUR.tickMs);
  }

  tiltPour(tilt: number): void {
    if (this.pouring) this.tilt = tilt;
  }

  endPour(): void {
    if (!this.pouring) return;
    clearInterval(this.pourTimer);
    this.pourTimer = undefined;
    this.pouring = false;
    const amount = this.poured;
    if (pourCounts(amount)) this.give('water', amount);
    this.poured = 0;
  }

  touch(): void {
    const { reply, state } = touchReaction(this.touchState, this.props().wiring.now());
    this.touchState = state;
    if (reply.kind === 'nothing') return;
    if (reply.kind === 'thorns') {
      this.touchReply = copy.rose.touch.thorns;
    } else {
      const fond = copy.rose.touch.fond;
      this.touchReply = fond[this.fondCount % fond.length];
      this.fondCount += 1;
      if (reply.blush) this.touchBlush = true;
    }
    clearTimeout(this.touchTimer);
    this.touchTimer = setTimeout(() => {
      this.touchTimer = undefined;
      this.touchReply = '';
      this.touchBlush = false;
    }, TOUCH.restMs);
  }

  /** Opens today's folded petal: shown at once, kept without waiting. */
  openPetal(): void {
    const key = this.currentKey;
    const petal = this.petal;
    if (key === null || petal.kind !== 'folded') return;
    const { wiring, place, timeZone } = this.props();
    this.clock = wiring.now();
    const record = makeOpenedPetal(this.clock, timeZone, key, petal.id, wiring.clientVersion);
    this.openedInWindow = place !== null && inInvitationWindow(this.clock, place);
    this.opened = [...this.opened, record];
    this.handOver(() => wiring.appendOpened(record), 'rose: the device could not keep the opened petal');
  }

  toggleRing(): void {
    this.ringOpen = !this.ringOpen;
  }

  closeRing(): void {
    this.ringOpen = false;
  }

  toggleNumbers(): void {
    this.numbersOpen = !this.numbersOpen;
  }

  toggleSafe(): void {
    this.safeOpen = !this.safeOpen;
  }

  // A store that fails at once or later is the same to the player: the
  // record stays for this visit and the not-kept hint shows for good.
  private handOver(append: () => Promise<void>, message: string): void {
    const notKept = (error: unknown) => {
      this.log.error(message, error);
      this.kept = false;
    };
    try {
      append().then(undefined, notKept);
    } catch (error) {
      notKept(error);
    }
  }
}
