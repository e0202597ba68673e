// Every control of the kit on one page, under the game's style sheet and
// content policy. Tests drive it through `window.gallery`: actions that answer
// later wait until a test settles them.
import '../../page/style.css';
import { mount, type Component } from 'svelte';
import Button from '../../controls/Button.svelte';
import Credit from '../../controls/Credit.svelte';
import { TeskError } from '../../controls/failure';
import TextField from '../../controls/TextField.svelte';

type Outcome = 'ok' | 'tesk' | 'blank' | 'text' | 'error';

interface Gallery {
  /** How often each named action ran. */
  readonly calls: Record<string, number>;
  /** Values handed to each named send. */
  readonly sent: Record<string, string[]>;
  /** Forms submitted, by id. */
  readonly submits: Record<string, number>;
  /** Enter keys as they left the page, and whether anything stopped them. */
  readonly keys: { key: string; prevented: boolean }[];
  /** data-struck and data-pressed changes, in order, by section id; the ripple point as it was when seen. */
  readonly marks: { id: string; attribute: string; on: boolean; px: string; py: string }[];
  /** Animation events on controls: section id, event type, pseudo-element, name. */
  readonly animations: { id: string; type: string; pseudo: string; name: string }[];
  /** Answers the pending action of that name. */
  settle(name: string, outcome: Outcome): void;
}

const pending = new Map<string, { ok: () => void; fail: (reason: unknown) => void }>();

const gallery: Gallery = {
  calls: {},
  sent: {},
  submits: {},
  keys: [],
  marks: [],
  animations: [],
  settle(name, outcome) {
    const answer = pending.get(name);
    if (!answer) throw new Error(`gallery: nothing pending for ${name}`);
    pending.delete(name);
    if (outcome === 'ok') answer.ok();
    else if (outcome === 'tesk') answer.fail(new TeskError('The rose file is from the future.'));
    else if (outcome === 'blank') answer.fail('   ');
    else if (outcome === 'text') answer.fail('The shed is locked.');
    else answer.fail(new Error('internal: quota exceeded'));
  },
};
Object.defineProperty(window, 'gallery', { value: gallery });

function count(name: string): void {
  gallery.calls[name] = (gallery.calls[name] ?? 0) + 1;
}

function later(name: string): Promise<void> {
  count(name);
  return new Promise<void>((ok, fail) => pending.set(name, { ok, fail }));
}

function record(name: string, value: string): void {
  count(name);
  (gallery.sent[name] ??= []).push(value);
}

const main = document.getElementById('gallery')!;

function section(id: string, title: string, parent: HTMLElement = main): HTMLElement {
  const box = document.createElement('section');
  box.id = id;
  box.className = 'gallery__item';
  box.setAttribute('aria-label', title);
  parent.append(box);
  return box;
}

function show<P extends Record<string, unknown>>(component: Component<P>, id: string, title: string, props: NoInfer<P>) {
  mount(component, { target: section(id, title), props });
}

// Buttons -----------------------------------------------------------------
show(Button, 'b-plain', 'Plain button', { label: 'Plain', onclick: () => count('plain') });
show(Button, 'b-slow', 'Slow button', { label: 'Keep', icon: 'save', variant: 'primary', onclick: () => later('slow') });
show(Button, 'b-confirm', 'Confirm button', {
  label: 'Forget her',
  variant: 'danger',
  confirm: 'Really forget her?',
  onclick: () => count('confirm'),
});
show(Button, 'b-icon-confirm', 'Icon confirm button', {
  label: 'Delete',
  icon: 'trash',
  iconOnly: true,
  confirm: 'Delete now?',
  onclick: () => count('icon-confirm'),
});
show(Button, 'b-driven', 'Driven button', { label: 'Driven', status: 'idle', onclick: () => later('driven') });
show(Button, 'b-quiet', 'Quiet button', { label: 'Quiet', variant: 'quiet', icon: 'info' });
show(Button, 'b-small', 'Small button', { label: 'Small', size: 'sm' });
show(Button, 'b-large', 'Large button', { label: 'Large', size: 'lg', icon: 'send' });
show(Button, 'b-disabled', 'Disabled button', { label: 'Disabled', disabled: true, onclick: () => count('disabled') });

const form = document.createElement('form');
form.id = 'form-submit';
form.addEventListener('submit', (event) => {
  event.preventDefault();
  gallery.submits[form.id] = (gallery.submits[form.id] ?? 0) + 1;
});
main.append(form);
mount(Button, { target: section('b-submit', 'Submit button', form), props: { label: 'Submit', type: 'submit' } });

// Text fields -------------------------------------------------------------
show(TextField, 'f-search', 'Search field', {
  label: 'Town',
  action: 'search',
  sentText: '',
  placeholder: 'Lyon',
  hint: 'Any town of the catalogue.',
  onsend: (value: string) => record('search', value),
});
show(TextField, 'f-send', 'Send field', { label: 'Message', onsend: () => later('send') });
show(TextField, 'f-multi', 'Multi-line field', {
  label: 'Note',
  multiline: true,
  rows: 3,
  onsend: (value: string) => record('multi', value),
});
show(TextField, 'f-editable', 'Editable field', {
  label: 'Town name',
  as: 'editable',
  maxlength: 20,
  action: 'search',
  placeholder: 'Type a town',
  onsend: (value: string) => record('editable', value),
});
show(TextField, 'f-editable-lines', 'Editable multi-line field', {
  label: 'Letter',
  as: 'editable',
  multiline: true,
  optional: true,
  onsend: (value: string) => record('editable-lines', value),
});
show(TextField, 'f-password', 'Password field', { label: 'Password', type: 'password', action: 'save' });

const chain = document.createElement('form');
chain.id = 'form-next';
chain.addEventListener('submit', (event) => event.preventDefault());
main.append(chain);
mount(TextField, { target: section('f-next-1', 'First of two', chain), props: { label: 'First name', action: 'next' } });
mount(TextField, { target: section('f-next-2', 'Second of two', chain), props: { label: 'Last name', action: 'next' } });

// Credit lines ------------------------------------------------------------
show(Credit, 'c-link', 'Credit with link', {});
show(Credit, 'c-plain', 'Credit without link', { link: false, class: 'credit' });

// Recorders ---------------------------------------------------------------
window.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') gallery.keys.push({ key: event.key, prevented: event.defaultPrevented });
});

for (const type of ['animationstart', 'animationend', 'animationcancel'] as const) {
  main.addEventListener(
    type,
    (event) => {
      const element = event.target as HTMLElement;
      gallery.animations.push({
        id: element.closest('section')?.id ?? '',
        type,
        pseudo: event.pseudoElement,
        name: event.animationName,
      });
    },
    true,
  );
}

new MutationObserver((records) => {
  for (const change of records) {
    const element = change.target as HTMLElement;
    const id = element.closest('section')?.id ?? '';
    gallery.marks.push({
      id,
      attribute: change.attributeName ?? '',
      on: change.oldValue === null,
      px: element.style.getPropertyValue('--_px'),
      py: element.style.getPropertyValue('--_py'),
    });
  }
}).observe(main, {
  subtree: true,
  attributes: true,
  attributeOldValue: true,
  attributeFilter: ['data-struck', 'data-pressed'],
});

document.documentElement.dataset.ready = '';
