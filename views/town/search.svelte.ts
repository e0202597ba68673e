// The town search as the player types: one search per change of the text,
// counted, so that only the latest search's answer is ever shown however the
// answers arrive. A blank text makes no search.

import type { Town } from '../../model/records';
import { copy } from '../../copy/deck';

export type TownSearchOperation = (text: string) => Promise<readonly Town[]>;

/** What the search logs to; the page's console by default. */
export type SearchLog = Pick<Console, 'error'>;

/** What the town choice gives the search, read afresh at each use. */
export type TownSearchProps = { readonly search: TownSearchOperation };

export class TownSearch {
  private readonly props: () => TownSearchProps;
  private readonly log: SearchLog;
  private requests = 0;

  /** The towns of the latest answered search. */
  results = $state<readonly Town[]>([]);

  constructor(props: () => TownSearchProps, log: SearchLog = console) {
    this.props = props;
    this.log = log;
  }

  /** Searches for the text as typed (the search normalises it). */
  run(text: string): void {
    const request = ++this.requests;
    if (text.trim() === '') {
      this.results = [];
      return;
    }
    // A search that throws at once is a failure like any other.
    Promise.resolve()
      .then(() => this.props().search(text))
      .then(
        (towns) => {
          if (request === this.requests) this.results = towns;
        },
        (error: unknown) => {
          this.log.error('sunset: the town search failed', error);
          if (request === this.requests) this.results = [];
        },
      );
  }

  /** Answers that arrive after the view is gone change nothing. */
  dispose(): void {
    this.requests++;
  }
}

/** The count line: nothing while the text is blank, else how many towns are shown. */
export function countLine(text: string, shown: number): string {
  return text.trim() === '' ? '' : copy.sunset.found(shown);
}

/** A town's region and country, leaving out the empty ones. */
export function placeLine(town: Pick<Town, 'region' | 'country'>): string {
  return [town.region, town.country].filter((part) => part !== '').join(', ');
}

/** Name, latitude and longitude: no two catalogue towns share all three. */
export function townKey(town: Pick<Town, 'name' | 'lat' | 'lon'>): string {
  return `${town.name}|${town.lat}|${town.lon}`;
}
