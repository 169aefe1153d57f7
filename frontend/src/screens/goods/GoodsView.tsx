// The goods screen as drawn: the stock list with the goods' figures and their trends, columns
// and filters (category, status, brand, prices). Props in, markup out, no calls.
import { AlertTriangle, Boxes, Coins, type LucideIcon, Package } from 'lucide-react';
import type { GoodsItemDto, GoodsStats } from '../../commands/records';
import {
  allChoiceWord,
  goodsCategoryLabel,
  goodsStatusLabel,
  goodsStatusWords,
  type UiLanguage,
} from '../../i18n';
import { formatInteger } from '../../format/numberFormat';
import { trendLine } from '../../components/listScreen';
import { StockListView, type StockPageProps } from '../stock/StockListView';
import type { GoodsStockKpis } from '../stock/stockKpis';
import { stockListTexts } from '../stock/stockListTexts';
import { type GoodsFigureKey, goodsFigureTexts } from './goodsFigures';
import { type GoodsFilters, goodsCode, goodsStatusLevel, hasGoodsFilters } from './goodsForm';

export interface GoodsViewProps extends StockPageProps<GoodsItemDto> {
  language: UiLanguage;
  formatDzd: (amount: number) => string;
  /** The figures of the current filters, or of earlier ones while `figuresBusy`; null while none is known. */
  figures: GoodsStats | null;
  figuresBusy: boolean;
  /** The roll-ups' figures of the whole stock, shown on the unfiltered list while `figures` is null. */
  stockKpis: GoodsStockKpis | null;
  filters: GoodsFilters;
  onFilter: <K extends keyof GoodsFilters>(key: K, value: GoodsFilters[K]) => void;
  categories: readonly string[];
}

const priceFilters = [
  ['minBuyPrice', 'goodsFilterBuyMin'],
  ['maxBuyPrice', 'goodsFilterBuyMax'],
  ['minSellPrice', 'goodsFilterSellMin'],
  ['maxSellPrice', 'goodsFilterSellMax'],
] as const;

const figureIcons: Record<GoodsFigureKey, LucideIcon> = {
  totalProducts: Package,
  totalQuantity: Boxes,
  stockValueBuy: Coins,
  lowOrOut: AlertTriangle,
};

/** The tone of a status pill for each stock level. */
const levelTone = { ok: 'ok', low: 'warn', out: 'danger' } as const;

export function GoodsView(props: GoodsViewProps) {
  const { language, formatDzd, figures, figuresBusy, stockKpis, filters, onFilter, categories, ...list } = props;
  const { strings } = list;
  const cells = (good: GoodsItemDto) => {
    const level = goodsStatusLevel(good.status);
    const brandModel = [good.brand, good.model].filter((part) => part.trim() !== '').join(' ');
    return (
      <>
        <td>
          <bdi className="list-name">{good.productName}</bdi>
          {brandModel !== '' ? <span className="list-sub">{brandModel}</span> : null}
        </td>
        <td>{goodsCategoryLabel(language, good.category, strings.frameFilterAll)}</td>
        <td className="list-num">{formatInteger(good.quantity)}</td>
        <td className="list-num">{formatDzd(good.buyPrice)}</td>
        <td className="list-num">{formatDzd(good.sellPrice)}</td>
        <td>
          <span className={level === null ? 'list-status' : `list-status list-status--${levelTone[level]}`}>
            {goodsStatusLabel(language, good.status)}
          </span>
        </td>
        <td>
          <bdi className="list-code">{goodsCode(good)}</bdi>
        </td>
        <td>
          <bdi>{good.supplierName.trim() === '' ? '—' : good.supplierName}</bdi>
        </td>
      </>
    );
  };
  return (
    <StockListView
      {...list}
      screenClass="goods-screen"
      texts={stockListTexts(strings, 'goods', strings.frameSectionTitle.orders, [
        strings.goodsColName,
        strings.goodsColCategory,
        strings.goodsColQuantity,
        strings.goodsColBuy,
        strings.goodsColSell,
        strings.goodsColStatus,
        strings.goodsColCode,
        strings.goodsColSupplier,
      ])}
      figures={goodsFigureTexts(figures, strings, formatDzd, hasGoodsFilters(filters) ? null : stockKpis).map(({ key, label, value, trend, warn }) => ({
        key,
        label,
        value,
        icon: figureIcons[key],
        warn,
        // A blank line while no figure is known, so that the card keeps its height.
        trend: trend === null ? '\u00a0' : trendLine(strings.goodsKpiTrend, trend),
      }))}
      figuresBusy={figuresBusy}
      filtered={hasGoodsFilters(filters)}
      search={filters.search}
      onSearch={(text) => onFilter('search', text)}
      ownFilters={
        <>
          <label className="list-filter">
            <span className="list-filter-label">{strings.goodsFilterCategory}</span>
            <select value={filters.category} onChange={(e) => onFilter('category', e.target.value)}>
              {[allChoiceWord, ...categories].map((category) => (
                <option key={category} value={category}>
                  {goodsCategoryLabel(language, category, strings.frameFilterAll)}
                </option>
              ))}
            </select>
          </label>
          <label className="list-filter">
            <span className="list-filter-label">{strings.goodsFilterStatus}</span>
            <select value={filters.status} onChange={(e) => onFilter('status', e.target.value)}>
              {[allChoiceWord, ...goodsStatusWords].map((status) => (
                <option key={status} value={status}>
                  {goodsStatusLabel(language, status)}
                </option>
              ))}
            </select>
          </label>
          <label className="list-filter">
            <span className="list-filter-label">{strings.goodsFilterBrand}</span>
            <input
              type="text"
              value={filters.brand}
              placeholder={strings.goodsFilterBrandPh}
              onChange={(e) => onFilter('brand', e.target.value)}
            />
          </label>
          {priceFilters.map(([key, label]) => (
            <label key={key} className="list-filter list-filter--narrow">
              <span className="list-filter-label">{strings[label]}</span>
              <input type="text" inputMode="decimal" value={filters[key]} onChange={(e) => onFilter(key, e.target.value)} />
            </label>
          ))}
        </>
      }
      supplierId={filters.supplierId}
      onSupplier={(id) => onFilter('supplierId', id)}
      cells={cells}
    />
  );
}
