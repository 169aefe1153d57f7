// The list of delivery notes: the search and the status filter, the table of the page with the
// status pills and the row actions (print, turn into an invoice, edit, delete), and the page
// navigator. Props in, markup out, no calls.
import { FileText, Pencil, Printer, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import type { DeliveryNoteRowDto } from '../../commands/records';
import { type ListEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { normalizeDocumentNumber } from '../../output/document';
import { ALL_STATUSES, deliveryNoteStatuses, noteStatusLabel, noteStatusPillClass } from './deliveryNoteForm';
import '../../components/listScreen/listScreen.css';
import './deliveryNotes.css';

export interface DeliveryNotesViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  canConvert: boolean;
  search: string;
  status: string;
  filtered: boolean;
  onSearch: (text: string) => void;
  onStatus: (status: string) => void;
  onResetFilters: () => void;
  items: readonly DeliveryNoteRowDto[];
  empty: ListEmpty;
  loadError: unknown;
  page: number;
  pageCount: number;
  pageSize: number;
  totalCount: number;
  onPage: (page: number) => void;
  convertBusy: boolean;
  onPrint: (row: DeliveryNoteRowDto) => void;
  onConvert: (row: DeliveryNoteRowDto) => void;
  onEdit: (row: DeliveryNoteRowDto) => void;
  onDelete: (row: DeliveryNoteRowDto) => void;
}

export function DeliveryNotesView(props: DeliveryNotesViewProps) {
  const { strings: s, dir, formatDzd, readOnly, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = Math.min(props.totalCount, first + items.length - (first === 0 ? 0 : 1));
  const action = (label: string, onClick: () => void, icon: ReactNode, options: { danger?: boolean; disabled?: boolean } = {}) => (
    <button
      type="button"
      className={options.danger === true ? 'table-action-btn danger' : 'table-action-btn'}
      aria-label={label}
      title={label}
      disabled={options.disabled}
      onClick={onClick}
    >
      {icon}
    </button>
  );
  return (
    <div className="list-screen dn-screen" dir={dir}>
      <section className="table-card list-card">
        <div className="table-header">
          <div>
            <h3>{s.deliveryNotesTitle}</h3>
            <p className="list-scan-hint">{s.deliveryNotesStockHint}</p>
          </div>
          {props.filtered ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {s.deliveryNotesFiltersReset}
            </button>
          ) : null}
        </div>

        <div className="list-filters">
          <ListSearchFilter label={s.deliveryNotesSearch} placeholder={s.deliveryNotesSearchPh} value={props.search} onSearch={props.onSearch} />
          <label className="list-filter list-filter--narrow">
            <span className="list-filter-label">{s.deliveryNotesStatus}</span>
            <select value={props.status} onChange={(e) => props.onStatus(e.target.value)}>
              <option value={ALL_STATUSES}>{s.deliveryNotesAllStatus}</option>
              {deliveryNoteStatuses.map((status) => (
                <option key={status} value={status}>
                  {noteStatusLabel(s, status)}
                </option>
              ))}
            </select>
          </label>
        </div>

        <ListLoadError text={s.deliveryNotesLoadFailed} error={props.loadError} />

        <ListTable
          className="dn-table"
          label={s.deliveryNotesTableAria}
          empty={props.empty}
          emptyTexts={{ loading: s.deliveryNotesLoading, noRecords: s.deliveryNotesNoRecords, noMatch: s.deliveryNotesEmpty }}
        >
          <thead>
            <tr>
              <th>ID</th>
              <th>{s.deliveryNotesColNum}</th>
              <th>{s.deliveryNotesColClient}</th>
              <th>{s.deliveryNotesColDate}</th>
              <th>{s.deliveryNotesColRef}</th>
              <th>{s.deliveryNotesColTotal}</th>
              <th>{s.deliveryNotesColStatus}</th>
              <th>{s.deliveryNotesColActions}</th>
            </tr>
          </thead>
          <tbody>
            {items.map((row) => (
              <tr key={row.id}>
                <td className="list-num">{row.id}</td>
                <td className="list-code" dir="ltr">
                  {normalizeDocumentNumber(row.numero)}
                </td>
                <td className="dn-client">
                  <bdi>{row.client}</bdi>
                </td>
                <td dir="ltr">{row.date}</td>
                <td className="list-code" dir="ltr">
                  {row.refDocument.trim() !== '' ? normalizeDocumentNumber(row.refDocument) : '—'}
                </td>
                <td className="list-num" dir="ltr">
                  {formatDzd(row.total)}
                </td>
                <td>
                  <span className={noteStatusPillClass(row.status)}>{noteStatusLabel(s, row.status)}</span>
                </td>
                <td>
                  <div className="dn-actions">
                    {action(s.deliveryNotesAriaPrint, () => props.onPrint(row), <Printer size={16} aria-hidden="true" />)}
                    {!readOnly && props.canConvert
                      ? action(s.deliveryNotesAriaConvert, () => props.onConvert(row), <FileText size={16} aria-hidden="true" />, { disabled: props.convertBusy })
                      : null}
                    {!readOnly ? action(s.deliveryNotesAriaEdit, () => props.onEdit(row), <Pencil size={16} aria-hidden="true" />) : null}
                    {!readOnly ? action(s.deliveryNotesAriaDelete, () => props.onDelete(row), <Trash2 size={16} aria-hidden="true" />, { danger: true }) : null}
                  </div>
                </td>
              </tr>
            ))}
          </tbody>
        </ListTable>

        <ListPager
          strings={s}
          dir={dir}
          range={fillTemplate(s.deliveryNotesPagination, { from: first, to: last, total: props.totalCount })}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
