// A list screen as drawn around its own columns and filters: the figures, the card with its
// title, scan hint and reset button, the search and the screen's own filters, the table of
// the page with its row actions, and the page navigator. Props in, markup out, no calls.
import { Pencil, ScanBarcode, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { type ListFigure, ListFigures } from './ListFigures';
import { type ListEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable } from './ListParts';
import './listScreen.css';

/** The words of one list screen's list. */
export interface ListFrameTexts {
  figures: string;
  title: string;
  scanHint: string;
  filtersReset: string;
  searchLabel: string;
  searchPlaceholder: string;
  loadFailed: string;
  tableAria: string;
  /** The column headers before the actions column, in order. */
  columns: readonly string[];
  colActions: string;
  editAria: string;
  deleteAria: string;
  /** Under the table before the first reply. */
  loading: string;
  /** Under the table when the shop has no record and no filter is set. */
  noRecords: string;
  /** Under the table when the filters leave no record. */
  empty: string;
  pagination: (first: number, last: number, total: number) => string;
}

/** What the screen's container hands on to the list unchanged. */
export interface ListPageProps<T extends { id: number }> {
  strings: DashboardStrings;
  dir: TextDirection;
  onResetFilters: () => void;
  items: readonly T[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  /** Why the page shows no row, if so. */
  empty: ListEmpty;
  readOnly: boolean;
  onEdit: (item: T) => void;
  onDelete: (item: T) => void;
  onPage: (page: number) => void;
}

export interface ListFrameViewProps<T extends { id: number }> extends ListPageProps<T> {
  /** The class of the screen beside list-screen. */
  screenClass: string;
  texts: ListFrameTexts;
  figures: readonly ListFigure[];
  /** The figures are those of earlier filters while the current ones are on their way. */
  figuresBusy?: boolean;
  filtered: boolean;
  search: string;
  onSearch: (text: string) => void;
  /** The screen's own filters, after the search. */
  ownFilters?: ReactNode;
  /** The cells of a row before its actions. */
  cells: (item: T) => ReactNode;
}

export function ListFrameView<T extends { id: number }>(props: ListFrameViewProps<T>) {
  const { strings, dir, texts, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = Math.min(props.totalCount, first + items.length - (first === 0 ? 0 : 1));
  return (
    <div className={`list-screen ${props.screenClass}`} dir={dir}>
      <ListFigures label={texts.figures} figures={props.figures} busy={props.figuresBusy ?? false} />

      <section className="table-card list-card">
        <div className="table-header">
          <div>
            <h3>{texts.title}</h3>
            <p className="list-scan-hint">
              <ScanBarcode size={14} aria-hidden="true" /> {texts.scanHint}
            </p>
          </div>
          {props.filtered ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {texts.filtersReset}
            </button>
          ) : null}
        </div>

        <div className="list-filters">
          <ListSearchFilter label={texts.searchLabel} placeholder={texts.searchPlaceholder} value={props.search} onSearch={props.onSearch} />
          {props.ownFilters}
        </div>

        <ListLoadError text={texts.loadFailed} error={props.loadError} />

        <ListTable
          label={texts.tableAria}
          empty={props.empty}
          emptyTexts={{ loading: texts.loading, noRecords: texts.noRecords, noMatch: texts.empty }}
        >
          <thead>
            <tr>
              {texts.columns.map((column, index) => (
                <th key={index}>{column}</th>
              ))}
              {props.readOnly ? null : <th>{texts.colActions}</th>}
            </tr>
          </thead>
          <tbody>
            {items.map((item) => (
              <tr key={item.id}>
                {props.cells(item)}
                {props.readOnly ? null : (
                  <td className="table-actions">
                    <div className="list-row-actions">
                      <button
                        type="button"
                        className="table-action-btn"
                        aria-label={texts.editAria}
                        onClick={() => props.onEdit(item)}
                      >
                        <Pencil size={15} aria-hidden="true" />
                      </button>
                      <button
                        type="button"
                        className="table-action-btn danger"
                        aria-label={texts.deleteAria}
                        onClick={() => props.onDelete(item)}
                      >
                        <Trash2 size={15} aria-hidden="true" />
                      </button>
                    </div>
                  </td>
                )}
              </tr>
            ))}
          </tbody>
        </ListTable>

        <ListPager
          strings={strings}
          dir={dir}
          range={texts.pagination(first, last, props.totalCount)}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
