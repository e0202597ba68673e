// The page's first script, small and loaded ahead of the page's program: it
// asks for the database, which the engine takes a while to open, while the
// program is still arriving.
import { openEarly } from '../app/opening';

export const opening = openEarly();
