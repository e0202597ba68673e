// One saved choice of the player (the gardener, the sunset place): read once
// at start, asked for when nothing was saved, applied at once when chosen and
// handed to the store without waiting. A failed read counts as nothing saved;
// a failed save keeps the choice for this visit and clears `kept`.

export type ChoiceState = 'loading' | 'asking' | 'set';

/** What a saved choice logs to; the page's console by default. */
export type ChoiceLog = Pick<Console, 'error'>;

/** Where a choice is kept. */
export type ChoiceStore<T> = {
  readonly load: () => Promise<T | null>;
  readonly save: (value: T) => Promise<void>;
};

/** The diagnostics of one choice, each logged with the error that caused it. */
export type ChoiceMessages = {
  readonly readFailed: string;
  readonly saveFailed: string;
  /** A re-read after another page saved the choice failed (for choices taken in from other pages). */
  readonly takeInFailed?: string;
};

export class SavedChoice<T> {
  private readonly store: ChoiceStore<T> | undefined;
  private readonly messages: ChoiceMessages;
  private readonly log: ChoiceLog;
  // Only the latest save decides whether the choice now shown is kept.
  private saves = 0;

  state = $state<ChoiceState>('loading');
  value = $state<T | null>(null);
  kept = $state(true);
  changing = $state(false);

  /**
   * Without a store there is nothing to read: the choice stays in
   * `withoutStore` (for the gardener "set", so the default look stands).
   */
  constructor(
    store: ChoiceStore<T> | undefined,
    messages: ChoiceMessages,
    log: ChoiceLog = console,
    withoutStore: ChoiceState = 'set',
  ) {
    this.store = store;
    this.messages = messages;
    this.log = log;
    if (!store) this.state = withoutStore;
  }

  /** Reads the saved value; without a store nothing happens. */
  load(): void {
    const store = this.store;
    if (!store) return;
    this.state = 'loading';
    store.load().then(
      (value) => {
        // A value taken in from another page meanwhile is newer than this read.
        if (this.state !== 'loading') return;
        this.value = value;
        this.state = value === null ? 'asking' : 'set';
      },
      (error: unknown) => {
        this.log.error(this.messages.readFailed, error);
        this.kept = false;
        if (this.state === 'loading') this.state = 'asking';
      },
    );
  }

  /**
   * Takes the player's choice at once and saves it without waiting; `start`
   * decides when the save is handed to the store (at once by default).
   */
  choose(value: T, start: (save: () => void) => void = (save) => save()): void {
    this.value = value;
    this.state = 'set';
    this.changing = false;
    const store = this.store;
    if (!store) return;
    const save = ++this.saves;
    start(() =>
      store.save(value).then(
        () => {
          if (save === this.saves) this.kept = true;
        },
        (error: unknown) => {
          this.log.error(this.messages.saveFailed, error);
          if (save === this.saves) this.kept = false;
        },
      ),
    );
  }

  /** Opens the choice again; only a set choice can be changed. */
  change(): void {
    if (this.state === 'set') this.changing = true;
  }

  cancel(): void {
    this.changing = false;
  }

  /**
   * Reads the value another page saved. A value becomes this page's choice
   * (a change in progress stays open); none changes nothing. Gives whether a
   * value was taken in.
   */
  takeIn(): Promise<boolean> {
    const store = this.store;
    if (!store) return Promise.resolve(false);
    return store.load().then(
      (value) => {
        if (value === null) return false;
        this.value = value;
        this.state = 'set';
        return true;
      },
      (error: unknown) => {
        this.log.error(this.messages.takeInFailed ?? this.messages.readFailed, error);
        return false;
      },
    );
  }
}
