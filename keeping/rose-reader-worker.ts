// The worker that reads a chosen rose file off the page's thread: it is given
// the file, answers with what the file holds, and is ended by the page. A
// checked document goes back as its JSON text: the page parses that many
// times faster than it takes in thousands of cloned objects (WebKitGTK: about
// 0.15 s against 1.7 s for 5 MB).

import { readRose } from './rose-reader';
import type { WorkerAnswer } from './rose-reading';

self.addEventListener('message', (event: MessageEvent<Blob>) => {
  void readRose(event.data).then((reading) => {
    const answer: WorkerAnswer = reading.kind === 'rose' ? { kind: 'rose', text: JSON.stringify(reading.doc) } : reading;
    self.postMessage(answer);
  });
});
