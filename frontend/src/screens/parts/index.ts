// The spare-parts screen (section parts), laid out as the goods screen is; it shares the
// goods folder's figures, export fetch, supplier choices and styles.
export { PartsScreen } from './PartsScreen';
