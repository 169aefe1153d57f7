// The debts screen as drawn: the figures of the shop's debts with their weekly lines, the
// shop's receivables, the filter row, the table of the page with each debt's actions (pay
// while it is not paid; edit and delete for a debt entered by hand), and the page navigator.
// Props in, markup out, no calls.
import { AlertTriangle, CalendarClock, Coins, HandCoins, type LucideIcon, Pencil, Trash2, Truck, Wallet } from 'lucide-react';
import type { DashboardRollupsDto, DebtRowDto, DebtsAggregate } from '../../commands/records';
import { type ListEmpty, ListFigures, ListLoadError, ListPager, ListSearchFilter, ListTable, trendLine } from '../../components/listScreen';
import { dayText } from '../../format/dateText';
import {
  allChoiceWord,
  type DashboardStrings,
  debtStatusLabel,
  debtStatusWords,
  debtTypeLabel,
  debtTypeWords,
  type TextDirection,
  type UiLanguage,
} from '../../i18n';
import { type DebtFigureKey, debtFigureTexts, receivablesTexts } from './debtFigures';
import { type DebtFilters, type DebtSortOrder, debtSortOrders, hasDebtFilters } from './debtFilters';
import { isPaidDebt, isRepairDebt, remainingOf } from './debtKinds';
import { debtSourceText } from './debtsExport';
import { Sparkline } from './Sparkline';
import '../../components/listScreen/listScreen.css';
import './debts.css';

export interface DebtsViewProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  figures: DebtsAggregate | null;
  rollups: DashboardRollupsDto | null;
  filters: DebtFilters;
  onFilter: <K extends keyof DebtFilters>(key: K, value: DebtFilters[K]) => void;
  onResetFilters: () => void;
  items: readonly DebtRowDto[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  empty: ListEmpty;
  onPage: (page: number) => void;
  onPay: (debt: DebtRowDto) => void;
  onEdit: (debt: DebtRowDto) => void;
  onDelete: (debt: DebtRowDto) => void;
}

const figureIcons: Record<DebtFigureKey, LucideIcon> = {
  receivable: HandCoins,
  payable: Truck,
  open: Wallet,
  total: Coins,
  upcoming: CalendarClock,
  overdue: AlertTriangle,
};

const statusTone: Record<string, string> = { مفتوح: 'danger', 'مسدد جزئيا': 'warn', مسدد: 'ok' };

/** How long the typing must pause before a search is sent. */
const SEARCH_SETTLE_MS = 300;

const sortLabel = (strings: DashboardStrings, order: DebtSortOrder) =>
  ({ latest: strings.debtsSortLatest, dueDate: strings.debtsSortDueDate, amount: strings.debtsSortAmount })[order];

export function DebtsView(props: DebtsViewProps) {
  const { strings, language, dir, formatDzd, filters, onFilter, items } = props;
  const receivables = receivablesTexts(props.rollups, strings, formatDzd);
  const figures = debtFigureTexts(props.figures, strings, formatDzd).map(({ key, label, value, trend, trendPct, sparkline, warn }) => ({
    key,
    label,
    value,
    icon: figureIcons[key],
    warn,
    trend: (
      <>
        <span className="debts-figure-line">{trend === null ? '\u00a0' : trendPct === null ? trend : trendLine(trend, trendPct)}</span>
        {sparkline === null ? null : <Sparkline values={sparkline} label={strings.debtsSparklineAria} />}
      </>
    ),
  }));
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = Math.min(props.totalCount, first + items.length - (first === 0 ? 0 : 1));
  const columns = [
    strings.debtsColType,
    strings.debtsColName,
    strings.debtsColPhone,
    strings.debtsColRemaining,
    strings.debtsColStatus,
    strings.debtsColDue,
    strings.debtsColSource,
  ];
  const text = (key: 'amountFrom' | 'amountTo', label: string) => (
    <label className="list-filter list-filter--narrow">
      <span className="list-filter-label">{label}</span>
      <input type="text" inputMode="decimal" value={filters[key]} onChange={(e) => onFilter(key, e.target.value)} />
    </label>
  );
  const day = (key: 'dueDateFrom' | 'dueDateTo', label: string) => (
    <label className="list-filter">
      <span className="list-filter-label">{label}</span>
      <input type="date" value={filters[key]} onChange={(e) => onFilter(key, e.target.value)} />
    </label>
  );
  return (
    <div className="list-screen debts-screen" dir={dir}>
      <ListFigures label={strings.debtsFiguresAria} figures={figures} />

      {receivables === null ? null : (
        <section className="table-card debts-receivables" aria-label={strings.debtsReceivablesTitle}>
          <div className="debts-receivables-total">
            <span className="list-figure-label">{strings.debtsReceivablesTotal}</span>
            <bdi className="debts-receivables-value">{receivables.total}</bdi>
          </div>
          <dl className="debts-receivables-parts">
            {receivables.parts.map((part) => (
              <div key={part.key} data-receivable={part.key}>
                <dt>{part.label}</dt>
                <dd>
                  <bdi>{part.value}</bdi>
                </dd>
              </div>
            ))}
          </dl>
        </section>
      )}

      <section className="table-card list-card">
        <div className="table-header">
          <div>
            <h3>{strings.debtsTableTitle}</h3>
            <p className="list-scan-hint">{strings.debtsListHint}</p>
          </div>
          {hasDebtFilters(filters) ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {strings.debtsFiltersReset}
            </button>
          ) : null}
        </div>

        <div className="list-filters">
          <ListSearchFilter
            label={strings.debtsSearchLabel}
            placeholder={strings.debtsSearchPlaceholder}
            value={filters.search}
            onSearch={(search) => onFilter('search', search)}
            settleMs={SEARCH_SETTLE_MS}
          />
          <label className="list-filter">
            <span className="list-filter-label">{strings.debtsFilterType}</span>
            <select value={filters.debtType} onChange={(e) => onFilter('debtType', e.target.value)}>
              {[allChoiceWord, ...debtTypeWords].map((word) => (
                <option key={word} value={word}>
                  {word === allChoiceWord ? strings.frameFilterAll : debtTypeLabel(language, word)}
                </option>
              ))}
            </select>
          </label>
          <label className="list-filter">
            <span className="list-filter-label">{strings.debtsFilterStatus}</span>
            <select value={filters.status} onChange={(e) => onFilter('status', e.target.value)}>
              {[allChoiceWord, ...debtStatusWords].map((word) => (
                <option key={word} value={word}>
                  {word === allChoiceWord ? strings.frameFilterAll : debtStatusLabel(language, word)}
                </option>
              ))}
            </select>
          </label>
          {text('amountFrom', strings.debtsFilterAmountFrom)}
          {text('amountTo', strings.debtsFilterAmountTo)}
          {day('dueDateFrom', strings.debtsFilterDueFrom)}
          {day('dueDateTo', strings.debtsFilterDueTo)}
          <label className="list-filter">
            <span className="list-filter-label">{strings.debtsFilterSort}</span>
            <select value={filters.sortBy} onChange={(e) => onFilter('sortBy', e.target.value)}>
              {debtSortOrders.map((order) => (
                <option key={order} value={order}>
                  {sortLabel(strings, order)}
                </option>
              ))}
            </select>
          </label>
        </div>

        <ListLoadError text={strings.debtsLoadFailed} error={props.loadError} />

        <ListTable
          className="debts-table"
          label={strings.debtsTableAria}
          empty={props.empty}
          emptyTexts={{ loading: strings.debtsLoading, noRecords: strings.debtsNoRecords, noMatch: strings.debtsEmpty }}
        >
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column}>{column}</th>
              ))}
              {props.readOnly ? null : <th>{strings.debtsColActions}</th>}
            </tr>
          </thead>
          <tbody>
            {items.map((debt) => {
              const tone = statusTone[debt.status.trim()];
              const manual = !isRepairDebt(debt);
              return (
                <tr key={debt.id} data-debt={debt.id}>
                  <td>{debtTypeLabel(language, debt.type)}</td>
                  <td>
                    <bdi className="list-name">{debt.name}</bdi>
                    {debt.description.trim() !== '' ? <span className="list-sub">{debt.description}</span> : null}
                  </td>
                  <td>
                    <bdi className="list-code">{debt.phone.trim() === '' ? '—' : debt.phone}</bdi>
                  </td>
                  <td className="list-num">{formatDzd(remainingOf(debt))}</td>
                  <td>
                    <span className={tone === undefined ? 'list-status' : `list-status list-status--${tone}`}>
                      {debtStatusLabel(language, debt.status)}
                    </span>
                  </td>
                  <td>
                    <bdi className="list-num">{debt.dueDate.trim() === '' ? strings.debtsNoDueDate : dayText(debt.dueDate)}</bdi>
                  </td>
                  <td>{debtSourceText(debt, strings)}</td>
                  {props.readOnly ? null : (
                    <td className="table-actions">
                      <div className="list-row-actions">
                        {isPaidDebt(debt) ? null : (
                          <button type="button" className="table-action-btn" aria-label={strings.debtsPayAria} onClick={() => props.onPay(debt)}>
                            <HandCoins size={15} aria-hidden="true" />
                          </button>
                        )}
                        {manual ? (
                          <>
                            <button type="button" className="table-action-btn" aria-label={strings.debtsEditAria} onClick={() => props.onEdit(debt)}>
                              <Pencil size={15} aria-hidden="true" />
                            </button>
                            <button
                              type="button"
                              className="table-action-btn danger"
                              aria-label={strings.debtsDeleteAria}
                              onClick={() => props.onDelete(debt)}
                            >
                              <Trash2 size={15} aria-hidden="true" />
                            </button>
                          </>
                        ) : null}
                      </div>
                    </td>
                  )}
                </tr>
              );
            })}
          </tbody>
        </ListTable>

        <ListPager
          strings={strings}
          dir={dir}
          range={strings.debtsPaginationTemplate(first, last, props.totalCount)}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
