// The receipts screen's list as drawn: the card with its title and hint, the search and the
// status filter, the table of the page with each receipt's actions (print always; edit a draft
// or a cancelled receipt, view and cancel a validated one, delete one that is not validated),
// and the page navigator. Props in, markup out, no calls.
import { Ban, Eye, Pencil, Printer, Trash2 } from 'lucide-react';
import type { InventoryReceiptRowDto } from '../../commands/records';
import { type ListEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import { dayText } from '../../format/dateText';
import { formatInteger } from '../../format/numberFormat';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { isCancelled, isValidated, RECEIPT_STATUSES, receiptLineCount, receiptStatusLabel } from './receiptForm';
import { ALL_RECEIPTS, type ReceiptFilters } from './useReceiptsScreen';
import '../../components/listScreen/listScreen.css';
import './receipts.css';

export interface ReceiptsViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  filters: ReceiptFilters;
  onFilter: <K extends keyof ReceiptFilters>(key: K, value: ReceiptFilters[K]) => void;
  onResetFilters: () => void;
  items: readonly InventoryReceiptRowDto[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  empty: ListEmpty;
  onPage: (page: number) => void;
  onPrint: (row: InventoryReceiptRowDto) => void;
  onEdit: (row: InventoryReceiptRowDto) => void;
  onCancel: (row: InventoryReceiptRowDto) => void;
  onDelete: (row: InventoryReceiptRowDto) => void;
}

/** How long the typing must pause before a search is sent. */
const SEARCH_SETTLE_MS = 300;

const statusTone = (status: string) => (isValidated(status) ? 'ok' : isCancelled(status) ? 'danger' : 'warn');

export function ReceiptsView(props: ReceiptsViewProps) {
  const { strings, dir, formatDzd, filters, onFilter, items, readOnly } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = Math.min(props.totalCount, first + items.length - (first === 0 ? 0 : 1));
  const columns = [
    strings.receiptsColNumber,
    strings.receiptsColSupplier,
    strings.receiptsColDate,
    strings.receiptsColLines,
    strings.receiptsColTotal,
    strings.receiptsColStatus,
    strings.receiptsColActions,
  ];
  const filtered = filters.search.trim() !== '' || filters.status !== ALL_RECEIPTS;
  return (
    <div className="list-screen receipts-screen" dir={dir}>
      <section className="table-card list-card">
        <div className="table-header">
          <div>
            <h3>{strings.receiptsTableTitle}</h3>
            <p className="list-scan-hint">{strings.receiptsListHint}</p>
          </div>
          {filtered ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {strings.receiptsFiltersReset}
            </button>
          ) : null}
        </div>

        <div className="list-filters">
          <ListSearchFilter
            label={strings.receiptsSearchLabel}
            placeholder={strings.receiptsSearchPlaceholder}
            value={filters.search}
            onSearch={(search) => onFilter('search', search)}
            settleMs={SEARCH_SETTLE_MS}
          />
          <label className="list-filter">
            <span className="list-filter-label">{strings.receiptsFilterStatus}</span>
            <select value={filters.status} onChange={(e) => onFilter('status', e.target.value)}>
              <option value={ALL_RECEIPTS}>{strings.receiptsStatusAll}</option>
              {Object.values(RECEIPT_STATUSES).map((word) => (
                <option key={word} value={word}>
                  {receiptStatusLabel(strings, word)}
                </option>
              ))}
            </select>
          </label>
        </div>

        <ListLoadError text={strings.receiptsLoadFailed} error={props.loadError} />

        <ListTable
          className="receipts-table"
          label={strings.receiptsTableAria}
          empty={props.empty}
          emptyTexts={{ loading: strings.receiptsLoading, noRecords: strings.receiptsNoRecords, noMatch: strings.receiptsEmpty }}
        >
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column}>{column}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {items.map((row) => {
              const validated = isValidated(row.status);
              return (
                <tr key={row.id} data-receipt={row.id}>
                  <td>
                    <bdi className="list-code" dir="ltr">
                      {row.numero}
                    </bdi>
                  </td>
                  <td>
                    <bdi className="list-name">{row.supplier}</bdi>
                    {row.notes.trim() !== '' ? <span className="list-sub">{row.notes}</span> : null}
                  </td>
                  <td>
                    <bdi className="list-num">{row.date.trim() === '' ? '—' : dayText(row.date)}</bdi>
                  </td>
                  <td className="list-num">{formatInteger(receiptLineCount(row))}</td>
                  <td className="list-num">{formatDzd(row.total)}</td>
                  <td>
                    <span className={`list-status list-status--${statusTone(row.status)}`}>{receiptStatusLabel(strings, row.status)}</span>
                  </td>
                  <td className="table-actions">
                    <div className="list-row-actions">
                      <button type="button" className="table-action-btn" aria-label={strings.receiptsPrintAria} onClick={() => props.onPrint(row)}>
                        <Printer size={15} aria-hidden="true" />
                      </button>
                      {readOnly ? null : (
                        <>
                          <button
                            type="button"
                            className="table-action-btn"
                            aria-label={validated ? strings.receiptsOpenAria : strings.receiptsEditAria}
                            onClick={() => props.onEdit(row)}
                          >
                            {validated ? <Eye size={15} aria-hidden="true" /> : <Pencil size={15} aria-hidden="true" />}
                          </button>
                          {validated ? (
                            <button type="button" className="table-action-btn danger" aria-label={strings.receiptsCancelAria} onClick={() => props.onCancel(row)}>
                              <Ban size={15} aria-hidden="true" />
                            </button>
                          ) : (
                            <button type="button" className="table-action-btn danger" aria-label={strings.receiptsDeleteAria} onClick={() => props.onDelete(row)}>
                              <Trash2 size={15} aria-hidden="true" />
                            </button>
                          )}
                        </>
                      )}
                    </div>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </ListTable>

        <ListPager
          strings={strings}
          dir={dir}
          range={strings.receiptsPaginationTemplate(first, last, props.totalCount)}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
