// The page's entry: the style layers, then the app root.
import './style.css';
import { start } from '../app/root';

start();
