// The stock that the document screens (invoices, proformas, delivery notes) offer on their
// lines: the lists loaded at start and before each save or edit, and the picker's search (an
// empty text: the first goods and parts of the lists; a text: the two stock searches).
import { goodsListPage, goodsSearch, partsListPage, partsSearch } from '../../commands';
import type { GoodsListFiltersDto } from '../../commands/records';
import type { StockChoices } from './stockPicker';

const emptyGoodsFilters: GoodsListFiltersDto = {
  search: '',
  category: '',
  status: '',
  brand: '',
  minBuyPrice: '',
  maxBuyPrice: '',
  minSellPrice: '',
  maxSellPrice: '',
};

export const STOCK_LIST_ROWS = 120;
export const PICKER_FIRST_ROWS = 80;
export const PICKER_SEARCH_LIMIT = 60;

async function firstStockRows(rows: number): Promise<StockChoices> {
  const [goods, parts] = await Promise.all([goodsListPage(emptyGoodsFilters, 1, rows), partsListPage({ search: '' }, 1, rows)]);
  return { goods: goods.items, parts: parts.items };
}

export const loadStockLists = () => firstStockRows(STOCK_LIST_ROWS);

export async function searchStock(text: string): Promise<StockChoices> {
  const query = text.trim();
  if (query === '') return firstStockRows(PICKER_FIRST_ROWS);
  const [goods, parts] = await Promise.all([goodsSearch(query, PICKER_SEARCH_LIMIT), partsSearch(query, PICKER_SEARCH_LIMIT)]);
  return { goods, parts };
}
