// The customers screen as drawn: the four figure cards with their trends and weekly curves,
// the line of totals, the list card with its search and filters, the table of the page with
// each customer's operations, payments and last visit and its row actions, and the page
// navigator. Props in, markup out, no calls.
import { EyeOff, History, Pencil } from 'lucide-react';
import type { CustomerRow, CustomersStats } from '../../commands/records';
import { type ListEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable, sparklinePoints } from '../../components/listScreen';
import { dayText } from '../../format/dateText';
import { formatInteger } from '../../format/numberFormat';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { WhatsAppGlyph } from '../../output';
import {
  type CustomerFilters,
  customerFigures,
  customerSortWords,
  customerSummary,
  hasCustomerFilters,
  minimumOpsWords,
  visitWindowWords,
} from './customersModel';

export interface CustomersViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  readOnly: boolean;
  formatDzd: (amount: number) => string;
  /** The figures of the current filters, or of earlier ones while `figuresBusy`; null while none is known. */
  figures: CustomersStats | null;
  figuresBusy: boolean;
  filters: CustomerFilters;
  onFilter: <K extends keyof CustomerFilters>(key: K, value: CustomerFilters[K]) => void;
  onResetFilters: () => void;
  onShowHidden: () => void;
  items: readonly CustomerRow[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  /** Why the page shows no row, if so. */
  empty: ListEmpty;
  onPage: (page: number) => void;
  onHistory: (row: CustomerRow) => void;
  onRename: (row: CustomerRow) => void;
  onChat: (row: CustomerRow) => void;
  onHide: (row: CustomerRow) => void;
}

/** Each search reads the whole directory and its figures: it waits for a pause in the typing. */
const searchSettleMs = 250;

const SPARK_WIDTH = 200;
const SPARK_HEIGHT = 28;

/** A weekly curve across the card, oldest week on the left (a time line reads left to right in both directions). */
function Sparkline({ values, label }: { values: readonly number[]; label: string }) {
  if (values.length < 2) return null;
  const points = sparklinePoints(values, SPARK_WIDTH, SPARK_HEIGHT);
  return (
    <svg
      className="cu-spark"
      role="img"
      aria-label={label}
      viewBox={`0 -2 ${SPARK_WIDTH} ${SPARK_HEIGHT + 4}`}
      preserveAspectRatio="none"
      height={SPARK_HEIGHT}
    >
      <polyline points={`0,${SPARK_HEIGHT} ${points} ${SPARK_WIDTH},${SPARK_HEIGHT}`} className="cu-spark-area" />
      <polyline points={points} className="cu-spark-line" />
    </svg>
  );
}

export function CustomersView(props: CustomersViewProps) {
  const { strings, dir, readOnly, filters, onFilter, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = first === 0 ? 0 : first + items.length - 1;
  const sortLabels = { operations: strings.customersSortOperations, paid: strings.customersSortPaid, recent: strings.customersSortRecent };
  const visitLabels = { '': strings.customersVisitAll, '30': strings.customersVisit30, '90': strings.customersVisit90 };
  const opsLabels = { '': strings.customersOpsAll, '2': strings.customersOps2, '3': strings.customersOps3 };
  const summary = customerSummary(props.figures, strings);
  return (
    <div className="list-screen customers-screen" dir={dir}>
      <section className="list-figures cu-figures" aria-label={strings.customersFiguresAria} aria-busy={props.figuresBusy}>
        {customerFigures(props.figures, strings, props.formatDzd).map((figure) => (
          <article key={figure.key} className="list-figure cu-figure" data-figure={figure.key}>
            <div className="list-figure-head">
              <span className="list-figure-label">{figure.label}</span>
            </div>
            <p className="list-figure-value">
              <bdi>{figure.value}</bdi>
            </p>
            <p className="list-figure-trend">{figure.note}</p>
            <p className="list-figure-trend">{figure.trend}</p>
            <Sparkline values={figure.series} label={strings.customersSparkAria} />
          </article>
        ))}
      </section>
      {summary.length > 0 ? (
        <p className="cu-summary">
          {summary.map((text) => (
            <span key={text}>{text}</span>
          ))}
        </p>
      ) : null}

      <section className="table-card list-card">
        <div className="table-header cu-table-header">
          <h3>{strings.customersTableTitle}</h3>
          <div className="cu-header-tools">
            {filters.hiddenIds.length > 0 ? (
              <button type="button" className="secondary-btn" onClick={props.onShowHidden}>
                {fillTemplate(strings.customersShowHidden, { count: filters.hiddenIds.length })}
              </button>
            ) : null}
            {hasCustomerFilters(filters) ? (
              <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
                {strings.customersFiltersReset}
              </button>
            ) : null}
          </div>
        </div>

        <div className="list-filters">
          <ListSearchFilter
            label={strings.customersSearchLabel}
            placeholder={strings.customersSearchPlaceholder}
            value={filters.search}
            onSearch={(text) => onFilter('search', text)}
            settleMs={searchSettleMs}
          />
          <label className="list-filter">
            <span className="list-filter-label">{strings.customersFilterSort}</span>
            <select value={filters.sortBy} onChange={(e) => onFilter('sortBy', e.target.value)}>
              {customerSortWords.map((word) => (
                <option key={word} value={word}>
                  {sortLabels[word]}
                </option>
              ))}
            </select>
          </label>
          <label className="list-filter">
            <span className="list-filter-label">{strings.customersFilterVisit}</span>
            <select value={filters.visitWindow} onChange={(e) => onFilter('visitWindow', e.target.value)}>
              {visitWindowWords.map((word) => (
                <option key={word} value={word}>
                  {visitLabels[word]}
                </option>
              ))}
            </select>
          </label>
          <label className="list-filter">
            <span className="list-filter-label">{strings.customersFilterOps}</span>
            <select value={filters.minimumOps} onChange={(e) => onFilter('minimumOps', e.target.value)}>
              {minimumOpsWords.map((word) => (
                <option key={word} value={word}>
                  {opsLabels[word]}
                </option>
              ))}
            </select>
          </label>
          {(
            [
              ['minPaid', strings.customersFilterMinPaid],
              ['maxPaid', strings.customersFilterMaxPaid],
            ] as const
          ).map(([key, label]) => (
            <label key={key} className="list-filter list-filter--narrow">
              <span className="list-filter-label">{label}</span>
              <input type="text" inputMode="decimal" dir="ltr" value={filters[key]} onChange={(e) => onFilter(key, e.target.value)} />
            </label>
          ))}
        </div>

        <ListLoadError text={strings.customersLoadFailed} error={props.loadError} />

        <ListTable
          className="cu-table"
          label={strings.customersTableAria}
          empty={props.empty}
          emptyTexts={{ loading: strings.frameListLoading, noRecords: strings.customersNoRecords, noMatch: strings.customersEmpty }}
        >
          <thead>
            <tr>
              <th>{strings.customersColName}</th>
              <th>{strings.customersColPhone}</th>
              <th>{strings.customersColOps}</th>
              <th>{strings.customersColPaid}</th>
              <th>{strings.customersColLastVisit}</th>
              <th>{strings.customersColActions}</th>
            </tr>
          </thead>
          <tbody>
            {items.map((row) => (
              <tr key={row.id}>
                <td>
                  {/* The page's direction, so that a name in the other script keeps to the column's start. */}
                  <bdi className="list-name" dir={dir}>
                    {row.name}
                  </bdi>
                </td>
                <td>
                  <bdi className="list-num">{row.phone}</bdi>
                </td>
                <td className="list-num">{formatInteger(row.operationsCount)}</td>
                <td className="list-num">
                  <bdi>{props.formatDzd(row.totalPaid)}</bdi>
                </td>
                <td className="list-num">{dayText(row.lastVisit)}</td>
                {/* A plain cell, so that it takes its row's height and colours. */}
                <td className="cu-actions">
                  <div className="list-row-actions" role="group" aria-label={strings.customersRowActionsAria}>
                    <button type="button" className="table-action-btn" aria-label={strings.customersHistoryAria} onClick={() => props.onHistory(row)}>
                      <History size={15} aria-hidden="true" />
                    </button>
                    {readOnly ? null : (
                      <button type="button" className="table-action-btn" aria-label={strings.customersRenameAria} onClick={() => props.onRename(row)}>
                        <Pencil size={15} aria-hidden="true" />
                      </button>
                    )}
                    <button type="button" className="table-action-btn cu-chat-btn" aria-label={strings.customersWhatsappAria} onClick={() => props.onChat(row)}>
                      <WhatsAppGlyph size={15} />
                    </button>
                    <button type="button" className="table-action-btn" aria-label={strings.customersHideAria} onClick={() => props.onHide(row)}>
                      <EyeOff size={15} aria-hidden="true" />
                    </button>
                  </div>
                </td>
              </tr>
            ))}
          </tbody>
        </ListTable>

        <ListPager
          strings={strings}
          dir={dir}
          range={fillTemplate(strings.customersPagination, { first, last, total: props.totalCount })}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
