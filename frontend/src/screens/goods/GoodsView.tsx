// The goods screen as drawn: the stock figures, the search and filters, the table of the
// page with its row actions, and the page navigator. Props in, markup out, no calls.
import { AlertTriangle, Boxes, Coins, Package, Pencil, ScanBarcode, Search, Trash2 } from 'lucide-react';
import type { GoodsItemDto } from '../../commands/records';
import { Pagination } from '../../components';
import {
  allChoiceWord,
  type DashboardStrings,
  goodsCategoryLabel,
  goodsStatusLabel,
  goodsStatusWords,
  type TextDirection,
  type UiLanguage,
} from '../../i18n';
import { formatInteger } from '../../format/numberFormat';
import { failureText } from '../../shared/failureText';
import { type GoodsFilters, goodsCode, goodsStatusLevel, hasGoodsFilters } from './goodsForm';
import { type SupplierChoices, supplierOptions } from './seenSuppliers';
import { StockFigures } from './StockFigures';

export interface GoodsKpis {
  totalProducts: number;
  totalQuantity: number;
  stockValueBuy: number;
  lowOrOut: number;
}

export interface GoodsViewProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  kpis: GoodsKpis;
  filters: GoodsFilters;
  onFilter: <K extends keyof GoodsFilters>(key: K, value: GoodsFilters[K]) => void;
  onResetFilters: () => void;
  categories: readonly string[];
  suppliers: SupplierChoices;
  items: readonly GoodsItemDto[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  readOnly: boolean;
  onEdit: (good: GoodsItemDto) => void;
  onDelete: (good: GoodsItemDto) => void;
  onPage: (page: number) => void;
}

const priceFilters = [
  ['minBuyPrice', 'goodsFilterBuyMin'],
  ['maxBuyPrice', 'goodsFilterBuyMax'],
  ['minSellPrice', 'goodsFilterSellMin'],
  ['maxSellPrice', 'goodsFilterSellMax'],
] as const;

export function GoodsView(props: GoodsViewProps) {
  const { strings, language, dir, filters, onFilter, kpis, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = Math.min(props.totalCount, first + items.length - (first === 0 ? 0 : 1));
  return (
    <div className="stock-screen goods-screen" dir={dir}>
      <StockFigures
        label={strings.sectionTitle.orders}
        figures={[
          { key: 'totalProducts', label: strings.goodsKpiProducts, value: formatInteger(kpis.totalProducts), icon: Package },
          { key: 'totalQuantity', label: strings.goodsKpiQuantity, value: formatInteger(kpis.totalQuantity), icon: Boxes },
          { key: 'stockValueBuy', label: strings.goodsKpiValue, value: props.formatDzd(kpis.stockValueBuy), icon: Coins },
          {
            key: 'lowOrOut',
            label: strings.goodsKpiLowOrOut,
            value: formatInteger(kpis.lowOrOut),
            icon: AlertTriangle,
            warn: kpis.lowOrOut > 0,
          },
        ]}
      />

      <section className="table-card stock-card">
        <div className="table-header">
          <div>
            <h3>{strings.goodsTableTitle}</h3>
            <p className="stock-scan-hint">
              <ScanBarcode size={14} aria-hidden="true" /> {strings.goodsScanHint}
            </p>
          </div>
          {hasGoodsFilters(filters) ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {strings.goodsFiltersReset}
            </button>
          ) : null}
        </div>

        <div className="stock-filters">
          <label className="stock-filter stock-filter--search">
            <span className="stock-filter-label">{strings.goodsSearchLabel}</span>
            <span className="stock-search">
              <Search size={16} aria-hidden="true" />
              <input
                type="search"
                value={filters.search}
                placeholder={strings.goodsSearchPlaceholder}
                onChange={(e) => onFilter('search', e.target.value)}
              />
            </span>
          </label>
          <label className="stock-filter">
            <span className="stock-filter-label">{strings.goodsFilterCategory}</span>
            <select value={filters.category} onChange={(e) => onFilter('category', e.target.value)}>
              {[allChoiceWord, ...props.categories].map((category) => (
                <option key={category} value={category}>
                  {goodsCategoryLabel(language, category, strings.filterAll)}
                </option>
              ))}
            </select>
          </label>
          <label className="stock-filter">
            <span className="stock-filter-label">{strings.goodsFilterStatus}</span>
            <select value={filters.status} onChange={(e) => onFilter('status', e.target.value)}>
              {[allChoiceWord, ...goodsStatusWords].map((status) => (
                <option key={status} value={status}>
                  {goodsStatusLabel(language, status)}
                </option>
              ))}
            </select>
          </label>
          <label className="stock-filter">
            <span className="stock-filter-label">{strings.goodsFilterBrand}</span>
            <input
              type="text"
              value={filters.brand}
              placeholder={strings.goodsFilterBrandPh}
              onChange={(e) => onFilter('brand', e.target.value)}
            />
          </label>
          {priceFilters.map(([key, label]) => (
            <label key={key} className="stock-filter stock-filter--price">
              <span className="stock-filter-label">{strings[label]}</span>
              <input type="text" inputMode="decimal" value={filters[key]} onChange={(e) => onFilter(key, e.target.value)} />
            </label>
          ))}
          <label className="stock-filter">
            <span className="stock-filter-label">{strings.goodsFilterSupplier}</span>
            <select value={filters.supplierId} onChange={(e) => onFilter('supplierId', Number(e.target.value))}>
              <option value={0}>{strings.goodsFilterAnySupplier}</option>
              {supplierOptions(props.suppliers).map(([id, name]) => (
                <option key={id} value={id}>
                  {name}
                </option>
              ))}
            </select>
          </label>
        </div>

        {props.loadError !== null ? (
          <p className="stock-error" role="alert" dir="auto">
            {strings.goodsLoadFailed} {failureText(props.loadError, '')}
          </p>
        ) : null}

        <div className="stock-table-wrap">
          <table className="stock-table" aria-label={strings.goodsTableAria}>
            <thead>
              <tr>
                <th>{strings.goodsColName}</th>
                <th>{strings.goodsColCategory}</th>
                <th>{strings.goodsColQuantity}</th>
                <th>{strings.goodsColBuy}</th>
                <th>{strings.goodsColSell}</th>
                <th>{strings.goodsColStatus}</th>
                <th>{strings.goodsColCode}</th>
                <th>{strings.goodsColSupplier}</th>
                {props.readOnly ? null : <th>{strings.goodsColActions}</th>}
              </tr>
            </thead>
            <tbody>
              {items.map((good) => {
                const level = goodsStatusLevel(good.status);
                const brandModel = [good.brand, good.model].filter((part) => part.trim() !== '').join(' ');
                return (
                  <tr key={good.id}>
                    <td>
                      <bdi className="stock-name">{good.productName}</bdi>
                      {brandModel !== '' ? <span className="stock-sub">{brandModel}</span> : null}
                    </td>
                    <td>{goodsCategoryLabel(language, good.category, strings.filterAll)}</td>
                    <td className="stock-num">{formatInteger(good.quantity)}</td>
                    <td className="stock-num">{props.formatDzd(good.buyPrice)}</td>
                    <td className="stock-num">{props.formatDzd(good.sellPrice)}</td>
                    <td>
                      <span className={level === null ? 'stock-status' : `stock-status stock-status--${level}`}>
                        {goodsStatusLabel(language, good.status)}
                      </span>
                    </td>
                    <td>
                      <bdi className="stock-code">{goodsCode(good)}</bdi>
                    </td>
                    <td>
                      <bdi>{good.supplierName.trim() === '' ? '—' : good.supplierName}</bdi>
                    </td>
                    {props.readOnly ? null : (
                      <td className="table-actions">
                        <div className="stock-row-actions">
                          <button
                            type="button"
                            className="table-action-btn"
                            aria-label={strings.goodsEditAria}
                            onClick={() => props.onEdit(good)}
                          >
                            <Pencil size={15} aria-hidden="true" />
                          </button>
                          <button
                            type="button"
                            className="table-action-btn danger"
                            aria-label={strings.goodsDeleteAria}
                            onClick={() => props.onDelete(good)}
                          >
                            <Trash2 size={15} aria-hidden="true" />
                          </button>
                        </div>
                      </td>
                    )}
                  </tr>
                );
              })}
            </tbody>
          </table>
          {items.length === 0 && props.loadError === null ? <p className="stock-empty">{strings.goodsEmpty}</p> : null}
        </div>

        <div className="table-pagination">
          <span>{strings.goodsPaginationTemplate(first, last, props.totalCount)}</span>
          <Pagination
            currentPage={props.page}
            totalPages={props.pageCount}
            onPageChange={props.onPage}
            prevLabel={strings.paginationPrev}
            nextLabel={strings.paginationNext}
            dir={dir}
          />
        </div>
      </section>
    </div>
  );
}
