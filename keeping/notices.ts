// The short notices that tell the game's other open pages what changed in the
// store, over a broadcast channel. A page hears only the others' notices,
// never its own.

import { storeName } from './checks';

export const changeChannelName = `${storeName}-changes`;

export type Notice = 'log' | 'place' | 'gardener';
export type ChangeListener = (notice: Notice) => unknown;

export interface Notices {
  /** Tells the other pages; a failure to tell is warned about, never thrown. */
  send(notice: Notice): void;
  /** Calls `listener` with each notice another page sends, until the returned function is called. */
  listen(listener: ChangeListener): () => void;
  close(): void;
}

const known: readonly string[] = ['log', 'place', 'gardener'] satisfies Notice[];

function isNotice(data: unknown): data is Notice {
  return typeof data === 'string' && known.includes(data);
}

function listenerFailed(error: unknown): void {
  console.error('storage: a listener for changes in another tab failed', error);
}

/** A listener's failure, thrown or as a rejected promise, is reported and never stops the others. */
function tell(listener: ChangeListener, notice: Notice): void {
  try {
    const result = listener(notice);
    if (result instanceof Promise) result.catch(listenerFailed);
  } catch (error) {
    listenerFailed(error);
  }
}

/** The channel of that name, or null where there is none or the platform refuses it (an opaque origin). */
function openChannel(name: string | null): BroadcastChannel | null {
  if (name === null || typeof globalThis.BroadcastChannel !== 'function') return null;
  try {
    return new BroadcastChannel(name);
  } catch {
    return null;
  }
}

/** Notices over the channel of that name; null for none (then nothing is sent or heard). */
export function openNotices(channelName: string | null): Notices {
  const listeners = new Set<ChangeListener>();
  let channel = openChannel(channelName);
  channel?.addEventListener('message', (event: MessageEvent<unknown>) => {
    if (!isNotice(event.data)) return;
    for (const listener of [...listeners]) tell(listener, event.data);
  });

  return {
    send(notice) {
      if (channel === null) return;
      try {
        channel.postMessage(notice);
      } catch (error) {
        console.warn('storage: could not tell the other tabs about a change; they will see it on their next load', error);
      }
    },
    listen(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    close() {
      listeners.clear();
      channel?.close();
      channel = null;
    },
  };
}
