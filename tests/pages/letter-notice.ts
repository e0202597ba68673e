// A letter long enough to scroll, followed by the update notice as the frame
// places it. "?notice=off" leaves the notice without a refresh operation.
import '../../page/style.css';
import { mount } from 'svelte';
import Letter from '../../app/Letter.svelte';
import UpdateNotice from '../../app/UpdateNotice.svelte';
import { parseLetter } from '../../app/letter';

const filler = Array.from({ length: 30 }, (_, i) => `A quiet paragraph, number ${i + 1}, about the rose.`).join('\n\n');

const letter = `<!-- not shown -->
# Dear gardener

Some *warm* words and <script>alert(1)</script> written as text.

## Where to find help

- [A support line](tel:+44 (0)20 7946-0000)
- [A page](https://example.org/help)
- [Not a safe link](javascript:alert(1))

${filler}`;

const calls: unknown[] = [];
Object.defineProperty(window, '__refreshCalls', { value: calls });

mount(Letter, { target: document.getElementById('view')!, props: { blocks: parseLetter(letter) } });

const off = new URLSearchParams(location.search).get('notice') === 'off';
mount(UpdateNotice, {
  target: document.getElementById('app')!,
  props: { updateReady: true, onrefresh: off ? undefined : (reload: boolean) => void calls.push(reload) },
});
