// The list of invoices or proformas: the search and the status filter, the table of the page
// with the status pills and the row actions, and the range line with the page navigator.
// Props in, markup out, no calls.
import { Mail, Pencil, Printer, Trash2, Truck } from 'lucide-react';
import { Pagination } from '../../components';
import type { TextDirection } from '../../i18n';
import { fillTemplate } from '../../i18n';
import { normalizeDocumentNumber } from '../../output/document';
import type { DocumentRow } from './documentForm';
import { type DocumentTexts, statusLabel, statusPillClass } from './documentKinds';
import { ALL_STATUSES } from './useDocumentList';
import '../../components/listScreen/listScreen.css';
import './documents.css';

export interface DocumentsListViewProps {
  texts: DocumentTexts;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  canConvert: boolean;
  search: string;
  status: string;
  onSearch: (text: string) => void;
  onStatus: (status: string) => void;
  items: readonly DocumentRow[];
  /** No reply has come yet. */
  loading: boolean;
  page: number;
  pageCount: number;
  totalCount: number;
  pageSize: number;
  onPage: (page: number) => void;
  mailBusy: boolean;
  convertBusy: boolean;
  onPrint: (row: DocumentRow) => void;
  onMail: (row: DocumentRow) => void;
  onConvert: (row: DocumentRow) => void;
  onEdit: (row: DocumentRow) => void;
  onDelete: (row: DocumentRow) => void;
}

export function DocumentsListView(props: DocumentsListViewProps) {
  const { texts, dir, formatDzd, readOnly, items, page, pageSize, totalCount } = props;
  const from = totalCount === 0 ? 0 : (page - 1) * pageSize + 1;
  const to = Math.min(page * pageSize, totalCount);
  const columns = 7;
  return (
    <section className="list-screen documents-screen" dir={dir}>
      <div className="table-card list-card">
        <div className="table-header">
          <h2>{texts.title}</h2>
        </div>
        <div className="list-filters">
          <label className="list-filter list-filter--search">
            <span className="list-filter-label">{texts.search}</span>
            <span className="list-search">
              <input type="search" value={props.search} placeholder={texts.searchPh} onChange={(e) => props.onSearch(e.target.value)} />
            </span>
          </label>
          <label className="list-filter list-filter--narrow">
            <span className="list-filter-label">{texts.status}</span>
            <select value={props.status} onChange={(e) => props.onStatus(e.target.value)}>
              <option value={ALL_STATUSES}>{texts.allStatus}</option>
              <option value="payee">{texts.stPaid}</option>
              <option value="en_attente">{texts.stWait}</option>
              <option value="annulee">{texts.stCancel}</option>
            </select>
          </label>
        </div>
        <div className="list-table-wrap">
          <table className="list-table documents-table" aria-label={texts.tableAria}>
            <thead>
              <tr>
                <th>ID</th>
                <th>{texts.thNum}</th>
                <th>{texts.thClient}</th>
                <th>{texts.thDate}</th>
                <th>{texts.thTotal}</th>
                <th>{texts.thStatus}</th>
                <th>{texts.thActions}</th>
              </tr>
            </thead>
            <tbody>
              {items.length === 0 ? (
                <tr>
                  <td colSpan={columns} className="list-empty">
                    {props.loading ? texts.loading : texts.empty}
                  </td>
                </tr>
              ) : (
                items.map((row) => (
                  <tr key={row.id}>
                    <td className="list-num">{row.id}</td>
                    <td className="list-code" dir="ltr">
                      {normalizeDocumentNumber(row.numero)}
                    </td>
                    <td className="documents-client">
                      <bdi>{row.client}</bdi>
                    </td>
                    <td dir="ltr">{row.date}</td>
                    <td className="list-num" dir="ltr">
                      {formatDzd(row.total)}
                    </td>
                    <td>
                      <span className={statusPillClass(row.status)}>{statusLabel(texts, row.status)}</span>
                    </td>
                    <td>
                      <div className="documents-actions">
                        <button type="button" className="table-action-btn" aria-label={texts.ariaPrint} title={texts.ariaPrint} onClick={() => props.onPrint(row)}>
                          <Printer size={16} />
                        </button>
                        <button
                          type="button"
                          className="table-action-btn"
                          aria-label={texts.ariaMail}
                          title={texts.ariaMail}
                          disabled={props.mailBusy}
                          onClick={() => props.onMail(row)}
                        >
                          <Mail size={16} />
                        </button>
                        {!readOnly && props.canConvert ? (
                          <button
                            type="button"
                            className="table-action-btn"
                            aria-label={texts.ariaConvert}
                            title={texts.ariaConvert}
                            disabled={props.convertBusy}
                            onClick={() => props.onConvert(row)}
                          >
                            <Truck size={16} />
                          </button>
                        ) : null}
                        {!readOnly ? (
                          <>
                            <button type="button" className="table-action-btn" aria-label={texts.ariaEdit} title={texts.ariaEdit} onClick={() => props.onEdit(row)}>
                              <Pencil size={16} />
                            </button>
                            <button
                              type="button"
                              className="table-action-btn danger"
                              aria-label={texts.ariaDelete}
                              title={texts.ariaDelete}
                              onClick={() => props.onDelete(row)}
                            >
                              <Trash2 size={16} />
                            </button>
                          </>
                        ) : null}
                      </div>
                    </td>
                  </tr>
                ))
              )}
            </tbody>
          </table>
        </div>
        <nav className="table-pagination documents-pagination" aria-label={texts.paginationAria}>
          <span>{fillTemplate(texts.paginationTemplate, { from, to, total: totalCount })}</span>
          <Pagination currentPage={page} totalPages={props.pageCount} onPageChange={props.onPage} prevLabel={texts.prev} nextLabel={texts.next} dir={dir} />
        </nav>
      </div>
    </section>
  );
}
