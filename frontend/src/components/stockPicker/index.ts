// A document line's stock picker, shared by the document screens: the goods and parts lists
// the lines offer, the picker's search, its entries with their stock, and what choosing one
// writes into the line.
export { goodTitle, lineFromEntry, noStockChoices, type StockChoices, type StockEntry, stockEntries } from './stockPicker';
export { STOCK_PICKER_PAUSE_MS, StockPickerView, type StockPickerViewProps } from './StockPickerView';
export { loadStockLists, PICKER_FIRST_ROWS, PICKER_SEARCH_LIMIT, searchStock, STOCK_LIST_ROWS } from './stockLists';
export { useStockLists } from './useStockLists';
