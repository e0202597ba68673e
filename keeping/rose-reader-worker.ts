// The worker that reads a chosen rose file off the page's thread: it is given
// the file, answers with what the file holds, and is ended by the page.

import { readRose } from './rose-reader';

self.addEventListener('message', (event: MessageEvent<Blob>) => {
  void readRose(event.data).then((reading) => self.postMessage(reading));
});
