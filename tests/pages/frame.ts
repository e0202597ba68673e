// The page frame with a letter that has something to say, so the letter
// route and its focus moves can be tried.
import '../../page/style.css';
import { mount } from 'svelte';
import Shell from '../../app/Shell.svelte';

const letter = `<!-- a note to the maintainer -->
# Dear gardener

Thank you for *tending* her.`;

mount(Shell, { target: document.getElementById('app')!, props: { letter } });
