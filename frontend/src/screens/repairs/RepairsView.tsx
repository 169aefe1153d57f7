// The repairs page as drawn: the four stat cards, the list card with its unpaid total and
// filter, the quick search and status filter, the table of the page with its row actions,
// and the page navigator. Props in, markup out, no calls.
import { SlidersHorizontal } from 'lucide-react';
import { useMemo, useRef } from 'react';
import type { RepairDto } from '../../commands/records';
import { type ListEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import {
  allChoiceWord,
  type DashboardStrings,
  lateRepairWord,
  repairStatusLabel,
  repairStatusWords,
  type TextDirection,
  type UiLanguage,
} from '../../i18n';
import type { RepairFilters, RepairStatCard } from './repairFilters';
import { RepairRow, type RepairRowActions } from './RepairRow';
import { repairIsLate } from './repairForm';

/** The list's props, with what each row's controls ask for. */
export interface RepairsViewProps extends RepairRowActions {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  readOnly: boolean;
  formatDzd: (amount: number) => string;
  today: Date;
  cards: readonly RepairStatCard[];
  /** The cards show the statistics of earlier filters while the current ones are on their way. */
  cardsPending: boolean;
  /** The shop's unpaid repair balances, from the frame's roll-ups; null while none are held. */
  unpaidTotal: number | null;
  filters: RepairFilters;
  advancedCount: number;
  onSearch: (text: string) => void;
  onStatus: (status: string) => void;
  onUnpaidOnly: (on: boolean) => void;
  onAdvanced: () => void;
  items: readonly RepairDto[];
  paidTotals: ReadonlyMap<number, number>;
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  /** Why the page shows no row, if so. */
  empty: ListEmpty;
  loadFailedText: string;
  /** The repair whose status change is on its way. */
  busyStatus: number | null;
  onPage: (page: number) => void;
  onPageSize: (size: number) => void;
}

const pageSizes = [10, 25, 50, 100] as const;

/** Each search reads every live repair and its figures: it waits for a pause in the typing. */
const searchSettleMs = 250;

export function RepairsView(props: RepairsViewProps) {
  const { strings, language, dir, readOnly, filters, items } = props;
  // One actions object for every row and render, so that the rows are drawn again only when
  // their own values change; it calls the handlers of the latest render.
  const latest = useRef(props);
  latest.current = props;
  const rowActions = useMemo<RepairRowActions>(
    () => ({
      onView: (repair) => latest.current.onView(repair),
      onEdit: (repair) => latest.current.onEdit(repair),
      onPayment: (repair) => latest.current.onPayment(repair),
      onDelete: (repair) => latest.current.onDelete(repair),
      onChat: (repair) => latest.current.onChat(repair),
      onStatusChange: (repair, status) => latest.current.onStatusChange(repair, status),
    }),
    [],
  );
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = first === 0 ? 0 : first + items.length - 1;
  const statusFilterChoices = [allChoiceWord, ...repairStatusWords, lateRepairWord];
  const showStatus = (word: string) => (word === allChoiceWord ? strings.frameFilterAll : repairStatusLabel(language, word));
  return (
    <div className="list-screen repairs-screen" dir={dir}>
      {props.cards.length > 0 ? (
        <section className="list-figures" aria-label={strings.frameSectionTitle.repairs} aria-busy={props.cardsPending}>
          {props.cards.map((card) => (
            <article key={card.key} className="list-figure rp-stat-card" data-card={card.key}>
              <div className="list-figure-head">
                <span className="list-figure-label">{card.label}</span>
              </div>
              <p className="list-figure-value">{card.value}</p>
              <p className="rp-stat-trend">{card.trend}</p>
            </article>
          ))}
        </section>
      ) : null}

      <section className="table-card list-card">
        <div className="table-header rp-table-header">
          <h3>{strings.repairsTableTitle}</h3>
          <div className="rp-header-tools">
            {props.unpaidTotal === null ? null : (
              <span className="rp-unpaid-total" title={strings.repairsUnpaidTotalHint}>
                {strings.repairsUnpaidTotalTag}: <bdi>{props.formatDzd(props.unpaidTotal)}</bdi>
              </span>
            )}
            <label className="rp-unpaid-toggle">
              <input type="checkbox" checked={filters.unpaidOnly} onChange={(e) => props.onUnpaidOnly(e.target.checked)} />
              {strings.repairsUnpaidFilterTag}
            </label>
            <button type="button" className="secondary-btn rp-advanced-btn" onClick={props.onAdvanced}>
              <SlidersHorizontal size={15} aria-hidden="true" /> {strings.repairsAdvancedFilters}
              {props.advancedCount > 0 ? <span className="rp-badge">{props.advancedCount}</span> : null}
            </button>
          </div>
        </div>

        <div className="list-filters">
          <ListSearchFilter label={strings.repairsSearchLabel} placeholder={strings.repairsSearchPlaceholder} value={filters.search} onSearch={props.onSearch} settleMs={searchSettleMs} />
          <label className="list-filter">
            <span className="list-filter-label">{strings.repairsStatusFilterLabel}</span>
            <select value={filters.status} onChange={(e) => props.onStatus(e.target.value)}>
              {statusFilterChoices.map((word) => (
                <option key={word} value={word}>
                  {showStatus(word)}
                </option>
              ))}
            </select>
          </label>
        </div>

        <ListLoadError text={props.loadFailedText} error={props.loadError} />

        <ListTable
          className="rp-table"
          label={strings.repairsTableAria}
          empty={props.empty}
          emptyTexts={{ loading: strings.frameListLoading, noRecords: strings.repairsNoRecords, noMatch: strings.repairsEmpty }}
        >
          <thead>
            <tr>
              <th>{strings.repairsColClient}</th>
              <th>{strings.repairsColPhone}</th>
              <th>{strings.repairsColDevice}</th>
              <th>{strings.repairsColIssue}</th>
              <th>{strings.repairsColPrice}</th>
              <th>{strings.repairsColPartsUsed}</th>
              <th>{strings.repairsColEmployee}</th>
              <th>{strings.repairsColStatus}</th>
              <th>{strings.repairsColDate}</th>
              <th>{strings.repairsColActions}</th>
            </tr>
          </thead>
          <tbody>
            {items.map((repair) => (
              <RepairRow
                key={repair.id}
                repair={repair}
                late={repairIsLate(repair.status, repair.date, repair.estimatedDurationDays, props.today)}
                paid={props.paidTotals.get(repair.id) ?? 0}
                busy={props.busyStatus === repair.id}
                readOnly={readOnly}
                strings={strings}
                language={language}
                dir={dir}
                formatDzd={props.formatDzd}
                actions={rowActions}
              />
            ))}
          </tbody>
        </ListTable>

        <ListPager
          strings={strings}
          dir={dir}
          range={
            <>
              {strings.repairsPaginationShow} {first}-{last} {strings.repairsPaginationMiddle} {props.totalCount} {strings.repairsPaginationWord}
            </>
          }
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        >
          <label className="rp-page-size">
            <select value={props.pageSize} onChange={(e) => props.onPageSize(Number(e.target.value))}>
              {pageSizes.map((size) => (
                <option key={size} value={size}>
                  {size}
                </option>
              ))}
            </select>{' '}
            {strings.repairsPaginationPerPage}
          </label>
        </ListPager>
      </section>
    </div>
  );
}
