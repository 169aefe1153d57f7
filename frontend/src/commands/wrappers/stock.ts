// Goods and spare-parts stock.
import { callCommand } from '../callCommand';
import type { GoodsItemSave, GoodsListFiltersDto, PartItemSave, PartsListFiltersDto } from '../records';

export const STOCK_SEARCH_LIMIT = 40;

export const goodGet = (id: number) => callCommand('good_get', { id });

/** Saves a goods item built with `toGoodsPayload`. */
export const goodUpsert = (good: GoodsItemSave) => callCommand('good_upsert', { good });

export const goodDelete = (id: number) => callCommand('good_delete', { id });

export const goodsListPage = (filters: GoodsListFiltersDto, page: number, pageSize: number) =>
  callCommand('goods_list_page', { filters, page, pageSize });

export const goodsStats = (filters: GoodsListFiltersDto) => callCommand('goods_stats', { filters });

export const goodsSearch = (query: string, limit: number = STOCK_SEARCH_LIMIT) =>
  callCommand('goods_search', { query, limit });

/** Saves a spare part built with `toPartPayload`. */
export const partUpsert = (part: PartItemSave) => callCommand('part_upsert', { part });

export const partDelete = (id: number) => callCommand('part_delete', { id });

export const partsListPage = (filters: PartsListFiltersDto, page: number, pageSize: number) =>
  callCommand('parts_list_page', { filters, page, pageSize });

export const partsSearch = (query: string, limit: number = STOCK_SEARCH_LIMIT) =>
  callCommand('parts_search', { query, limit });
