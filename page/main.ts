// The page's entry: the style layers, then the app root over the database
// that the page's first script (./opening) has already asked for.
import './style.css';
import { start } from '../app/root';
import { opening } from './opening';

start(document, opening);
