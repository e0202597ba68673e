import { mount } from 'svelte';
import Shell from './Shell.svelte';

/** Starts the page: mounts the frame on the document's #app element. */
export function start(doc: Document = document): void {
  const target = doc.getElementById('app');
  if (!target) throw new Error('index.html has no #app element');
  mount(Shell, { target, props: { letter: '' } });
}
