// The keep-her-safe section's decisions: what it says about how this device
// keeps the rose, saving her to a file and bringing her back from one. The
// rose file itself is the store's; this only names it, writes its text, reads
// a chosen file and says how it went.

import { copy } from '../../../copy/deck';
import type { BroughtBack, ChosenFile, ImportCounts, KeepingAnswer, Wiring } from '../../services';
import type { Key, LocalDay } from '../../../model/records';

export type { ChosenFile };

export type SafeServices = Pick<Wiring, 'keeping' | 'exportRose' | 'saveFile' | 'bringBackRose' | 'installHint'>;

/** What the rose screen gives the section, read afresh at each use. */
export type SafeProps = {
  readonly wiring: SafeServices;
  readonly currentKey: Key;
  readonly today: LocalDay;
  readonly onrestored: () => void;
};

export type SafeLog = Pick<Console, 'error' | 'warn'>;

/** The file input, emptied after each choice so the same file can be chosen again. */
export type FilePicker = { readonly files: ArrayLike<ChosenFile> | null; value: string };

export function roseFileName(today: LocalDay): string {
  return `rose-${today}.json`;
}

/** The rose file's text: one blank of indent per level, members in the store's order. */
export function roseFileText(doc: unknown): string {
  return JSON.stringify(doc, null, 1);
}

export function broughtBackLine(counts: ImportCounts): string {
  return counts.added === 0 && counts.petals === 0
    ? copy.rose.safe.alreadyHere
    : copy.rose.safe.broughtBack(counts.added);
}

export class SafeSection {
  private readonly props: () => SafeProps;
  private readonly log: SafeLog;
  /** Counts choices, so a slow file's result never covers a later one's. */
  private choices = 0;

  /** The browser's answer about keeping the storage; undefined until it gives one. */
  answer = $state<KeepingAnswer | undefined>(undefined);
  refused = $state(false);
  said = $state('');

  constructor(props: () => SafeProps, log: SafeLog = console) {
    this.props = props;
    this.log = log;
  }

  /** In an app the garden lives in the app's own storage: nothing to read or ask about persistence. */
  get inApp(): boolean {
    return this.props().wiring.keeping.where === 'app';
  }

  /** The keeping status line, or null before the browser has answered. */
  get status(): string | null {
    if (this.inApp) return copy.rose.safe.app;
    if (this.answer === undefined) return null;
    if (this.refused) return copy.rose.safe.refused;
    return this.answer === true ? copy.rose.safe.kept : this.answer === false ? copy.rose.safe.mayClear : copy.rose.safe.unknown;
  }

  get asks(): boolean {
    return !this.inApp && this.answer === false && !this.refused;
  }

  get installHint(): boolean {
    return !this.inApp && this.props().wiring.installHint;
  }

  /** On opening: a browser is asked once how it keeps the garden. */
  async start(): Promise<void> {
    if (this.inApp) return;
    try {
      this.answer = await this.props().wiring.keeping.persisted();
    } catch (error) {
      this.log.error('keep: the browser could not say whether it keeps the garden', error);
      this.answer = null;
    }
  }

  async ask(): Promise<void> {
    try {
      const answer = await this.props().wiring.keeping.persist();
      this.answer = answer;
      this.refused = answer !== true;
    } catch (error) {
      this.log.error('keep: asking the browser to keep the garden failed', error);
      this.refused = true;
    }
  }

  async save(): Promise<void> {
    const { wiring, currentKey, today } = this.props();
    try {
      const doc = await wiring.exportRose(currentKey);
      this.said = '';
      // A download answers nothing; only a host's save screen can say the file was written.
      const saved = await wiring.saveFile(roseFileName(today), roseFileText(doc));
      if (saved === true) this.said = copy.rose.safe.saved;
    } catch (error) {
      this.log.error('keep: the rose could not be saved to a file', error);
    }
  }

  async bringBack(picker: FilePicker): Promise<void> {
    const file = picker.files?.[0];
    if (file === undefined) return;
    const choice = ++this.choices;
    this.said = copy.rose.safe.reading;
    let outcome: { line: string; restored: boolean };
    try {
      outcome = await this.bringIn(file);
    } finally {
      picker.value = '';
    }
    if (choice === this.choices) this.said = outcome.line;
    if (outcome.restored) this.props().onrestored();
  }

  /** What a chosen file became, as the player reads it; each refusal and failure is logged with its cause. */
  private async bringIn(file: ChosenFile): Promise<{ line: string; restored: boolean }> {
    const { wiring, currentKey } = this.props();
    let outcome: BroughtBack;
    try {
      outcome = await wiring.bringBackRose(file, currentKey);
    } catch (error) {
      outcome = { kind: 'not-kept', error };
    }
    const refused = (line: string) => ({ line, restored: false });
    switch (outcome.kind) {
      case 'rose':
        return { line: broughtBackLine(outcome.counts), restored: true };
      case 'too-large':
        this.log.warn(`keep: the chosen file is too large to hold a rose (${file.size} bytes)`);
        return refused(copy.rose.safe.tooLarge);
      case 'not-a-rose':
        this.log.warn('keep: the chosen file is not a rose', outcome);
        return refused(copy.rose.safe.notARose);
      case 'no-room':
        if (outcome.error === undefined) {
          this.log.warn(`keep: there is no room on this device for the chosen file (${file.size} bytes)`);
        } else {
          this.log.error('keep: this device could not keep what the chosen file holds', outcome.error);
        }
        return refused(copy.rose.safe.noRoom);
      case 'not-kept':
        this.log.error('keep: this device could not keep what the chosen file holds', outcome.error);
        return refused(copy.rose.safe.notKept);
    }
  }
}
