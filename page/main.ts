import './layers.css';
import '../app/game.css';
import { start } from '../app/root';

start();
