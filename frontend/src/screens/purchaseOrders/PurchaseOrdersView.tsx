// The purchase orders list as drawn: the search and the status filter, the table of the page
// with each order's number, dates, supplier, total and status and its row actions (print,
// e-mail, edit, delete), and the page navigator. Props in, markup out, no calls.
import { Mail, Pencil, Printer, Trash2 } from 'lucide-react';
import type { PurchaseOrderRowDto } from '../../commands/records';
import { type ListEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import { dayText } from '../../format/dateText';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { normalizeDocumentNumber } from '../../output/document';
import { ALL_STATUSES, type PurchaseOrderFilters, purchaseOrderStatusText, purchaseOrderStatusWords } from './purchaseOrderModel';

export interface PurchaseOrdersViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  readOnly: boolean;
  formatDzd: (amount: number) => string;
  filters: PurchaseOrderFilters;
  filtered: boolean;
  onFilter: <K extends keyof PurchaseOrderFilters>(key: K, value: PurchaseOrderFilters[K]) => void;
  onResetFilters: () => void;
  items: readonly PurchaseOrderRowDto[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  empty: ListEmpty;
  onPage: (page: number) => void;
  mailBusy: boolean;
  onPrint: (row: PurchaseOrderRowDto) => void;
  onMail: (row: PurchaseOrderRowDto) => void;
  onEdit: (row: PurchaseOrderRowDto) => void;
  onDelete: (row: PurchaseOrderRowDto) => void;
}

const statusClass: Record<string, string> = {
  brouillon: 'list-status',
  envoye: 'list-status list-status--warn',
  recu: 'list-status list-status--ok',
  annulee: 'list-status list-status--danger',
};

export function PurchaseOrdersView(props: PurchaseOrdersViewProps) {
  const { strings: s, dir, readOnly, filters, onFilter, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = first === 0 ? 0 : first + items.length - 1;
  return (
    <div className="list-screen purchase-orders-screen" dir={dir}>
      <section className="table-card list-card">
        <div className="table-header">
          <h3>{s.purchaseOrdersTableTitle}</h3>
          {props.filtered ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {s.purchaseOrdersFiltersReset}
            </button>
          ) : null}
        </div>
        <div className="list-filters">
          <ListSearchFilter
            label={s.purchaseOrdersSearchLabel}
            placeholder={s.purchaseOrdersSearchPlaceholder}
            value={filters.search}
            onSearch={(text) => onFilter('search', text)}
            settleMs={250}
          />
          <label className="list-filter">
            <span className="list-filter-label">{s.purchaseOrdersFilterStatus}</span>
            <select value={filters.status} onChange={(e) => onFilter('status', e.target.value)}>
              <option value={ALL_STATUSES}>{s.purchaseOrdersStatusAll}</option>
              {purchaseOrderStatusWords.map((word) => (
                <option key={word} value={word}>
                  {purchaseOrderStatusText(s, word)}
                </option>
              ))}
            </select>
          </label>
        </div>

        <ListLoadError text={s.purchaseOrdersLoadFailed} error={props.loadError} />

        <ListTable
          className="po-table"
          label={s.purchaseOrdersTableAria}
          empty={props.empty}
          emptyTexts={{ loading: s.frameListLoading, noRecords: s.purchaseOrdersNoRecords, noMatch: s.purchaseOrdersEmpty }}
        >
          <thead>
            <tr>
              <th>{s.purchaseOrdersColNumero}</th>
              <th>{s.purchaseOrdersColDate}</th>
              <th>{s.purchaseOrdersColSupplier}</th>
              <th>{s.purchaseOrdersColExpected}</th>
              <th>{s.purchaseOrdersColTotal}</th>
              <th>{s.purchaseOrdersColStatus}</th>
              <th>{s.purchaseOrdersColActions}</th>
            </tr>
          </thead>
          <tbody>
            {items.map((row) => (
              <tr key={row.id}>
                <td>
                  <bdi className="list-code">{normalizeDocumentNumber(row.numero)}</bdi>
                </td>
                <td className="list-num">{dayText(row.date)}</td>
                <td>
                  <bdi className="list-name" dir={dir}>
                    {row.supplier}
                  </bdi>
                </td>
                <td className="list-num">{row.expectedDate.trim() === '' ? '—' : dayText(row.expectedDate)}</td>
                <td className="list-num">
                  <bdi>{props.formatDzd(row.total)}</bdi>
                </td>
                <td>
                  <span className={statusClass[row.status.trim()] ?? 'list-status'}>{purchaseOrderStatusText(s, row.status)}</span>
                </td>
                <td>
                  <div className="list-row-actions" role="group" aria-label={s.purchaseOrdersRowActionsAria}>
                    <button type="button" className="table-action-btn" aria-label={s.purchaseOrdersPrintAria} onClick={() => props.onPrint(row)}>
                      <Printer size={15} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="table-action-btn"
                      aria-label={s.purchaseOrdersMailAria}
                      disabled={props.mailBusy}
                      onClick={() => props.onMail(row)}
                    >
                      <Mail size={15} aria-hidden="true" />
                    </button>
                    {readOnly ? null : (
                      <>
                        <button type="button" className="table-action-btn" aria-label={s.purchaseOrdersEditAria} onClick={() => props.onEdit(row)}>
                          <Pencil size={15} aria-hidden="true" />
                        </button>
                        <button type="button" className="table-action-btn danger" aria-label={s.purchaseOrdersDeleteAria} onClick={() => props.onDelete(row)}>
                          <Trash2 size={15} aria-hidden="true" />
                        </button>
                      </>
                    )}
                  </div>
                </td>
              </tr>
            ))}
          </tbody>
        </ListTable>

        <ListPager
          strings={s}
          dir={dir}
          range={fillTemplate(s.purchaseOrdersPagination, { first, last, total: props.totalCount })}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
