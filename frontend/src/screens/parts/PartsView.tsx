// The spare-parts screen as drawn: the stock figures, the search and supplier filter, the
// table of the page with its row actions, and the page navigator. Props in, markup out.
import { Boxes, Coins, PackageSearch, Pencil, ScanBarcode, Search, Trash2 } from 'lucide-react';
import type { PartItemDto } from '../../commands/records';
import { Pagination } from '../../components';
import { formatInteger } from '../../format/numberFormat';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { type SupplierChoices, supplierOptions } from '../goods/seenSuppliers';
import { StockFigures } from '../goods/StockFigures';
import { NO_PART_VALUE, partCode, type PartsFilters } from './partForm';

export interface PartsKpis {
  totalProducts: number;
  totalQuantity: number;
  stockValueBuy: number;
}

export interface PartsViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  kpis: PartsKpis;
  filters: PartsFilters;
  onFilter: <K extends keyof PartsFilters>(key: K, value: PartsFilters[K]) => void;
  onResetFilters: () => void;
  suppliers: SupplierChoices;
  items: readonly PartItemDto[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  readOnly: boolean;
  onEdit: (part: PartItemDto) => void;
  onDelete: (part: PartItemDto) => void;
  onPage: (page: number) => void;
}

/** A stored "-" or an empty text shows as a dash. */
const shown = (text: string) => (text.trim() === '' || text.trim() === NO_PART_VALUE ? '—' : text);

export function PartsView(props: PartsViewProps) {
  const { strings, dir, filters, onFilter, kpis, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = Math.min(props.totalCount, first + items.length - (first === 0 ? 0 : 1));
  const filtered = filters.search !== '' || filters.supplierId !== 0;
  return (
    <div className="stock-screen parts-screen" dir={dir}>
      <StockFigures
        label={strings.sectionTitle.parts}
        figures={[
          { key: 'totalProducts', label: strings.partsKpiProducts, value: formatInteger(kpis.totalProducts), icon: PackageSearch },
          { key: 'totalQuantity', label: strings.partsKpiQuantity, value: formatInteger(kpis.totalQuantity), icon: Boxes },
          { key: 'stockValueBuy', label: strings.partsKpiValue, value: props.formatDzd(kpis.stockValueBuy), icon: Coins },
        ]}
      />

      <section className="table-card stock-card">
        <div className="table-header">
          <div>
            <h3>{strings.partsTableTitle}</h3>
            <p className="stock-scan-hint">
              <ScanBarcode size={14} aria-hidden="true" /> {strings.partsScanHint}
            </p>
          </div>
          {filtered ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {strings.partsFiltersReset}
            </button>
          ) : null}
        </div>

        <div className="stock-filters">
          <label className="stock-filter stock-filter--search">
            <span className="stock-filter-label">{strings.partsSearchLabel}</span>
            <span className="stock-search">
              <Search size={16} aria-hidden="true" />
              <input
                type="search"
                value={filters.search}
                placeholder={strings.partsSearchPlaceholder}
                onChange={(e) => onFilter('search', e.target.value)}
              />
            </span>
          </label>
          <label className="stock-filter">
            <span className="stock-filter-label">{strings.partsFilterSupplier}</span>
            <select value={filters.supplierId} onChange={(e) => onFilter('supplierId', Number(e.target.value))}>
              <option value={0}>{strings.partsFilterAnySupplier}</option>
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
            {strings.partsLoadFailed} {failureText(props.loadError, '')}
          </p>
        ) : null}

        <div className="stock-table-wrap">
          <table className="stock-table" aria-label={strings.partsTableAria}>
            <thead>
              <tr>
                <th>{strings.partsColName}</th>
                <th>{strings.partsColCompatible}</th>
                <th>{strings.partsColType}</th>
                <th>{strings.partsColLocation}</th>
                <th>{strings.partsColQuantity}</th>
                <th>{strings.partsColBuy}</th>
                <th>{strings.partsColSell}</th>
                <th>{strings.partsColCode}</th>
                <th>{strings.partsColSupplier}</th>
                {props.readOnly ? null : <th>{strings.partsColActions}</th>}
              </tr>
            </thead>
            <tbody>
              {items.map((part) => (
                <tr key={part.id}>
                  <td>
                    <bdi className="stock-name">{part.name}</bdi>
                  </td>
                  <td>
                    <bdi>{shown(part.compatibleWith)}</bdi>
                  </td>
                  <td>
                    <bdi>{shown(part.type)}</bdi>
                  </td>
                  <td>
                    <bdi>{shown(part.location)}</bdi>
                  </td>
                  <td className="stock-num">
                    <span className={part.quantity <= 0 ? 'stock-status stock-status--out' : undefined}>
                      {formatInteger(part.quantity)}
                    </span>
                  </td>
                  <td className="stock-num">{props.formatDzd(part.buyPrice)}</td>
                  <td className="stock-num">{props.formatDzd(part.sellPrice)}</td>
                  <td>
                    <bdi className="stock-code">{partCode(part)}</bdi>
                  </td>
                  <td>
                    <bdi>{shown(part.supplierName)}</bdi>
                  </td>
                  {props.readOnly ? null : (
                    <td className="table-actions">
                      <div className="stock-row-actions">
                        <button
                          type="button"
                          className="table-action-btn"
                          aria-label={strings.partsEditAria}
                          onClick={() => props.onEdit(part)}
                        >
                          <Pencil size={15} aria-hidden="true" />
                        </button>
                        <button
                          type="button"
                          className="table-action-btn danger"
                          aria-label={strings.partsDeleteAria}
                          onClick={() => props.onDelete(part)}
                        >
                          <Trash2 size={15} aria-hidden="true" />
                        </button>
                      </div>
                    </td>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
          {items.length === 0 && props.loadError === null ? <p className="stock-empty">{strings.partsEmpty}</p> : null}
        </div>

        <div className="table-pagination">
          <span>{strings.partsPaginationTemplate(first, last, props.totalCount)}</span>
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
