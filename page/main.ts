import './style.css';
import { start } from '../app/root';

start();
