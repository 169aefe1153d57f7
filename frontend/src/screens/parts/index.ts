// The spare-parts screen (section parts), laid out as the goods screen is; it shares the
// stock folder's state hook, list and form frames, dialogs, figures and styles with it.
export { PartsScreen } from './PartsScreen';
