// The cash screen as drawn: the drawer's session strip, the five figures, the breakdown by
// payment method, and the journal with its filters, its table and its page navigator. Props
// in, markup out, no calls.
import {
  Banknote,
  Coins,
  Eye,
  HandCoins,
  HelpCircle,
  Landmark,
  ListChecks,
  Pencil,
  Trash2,
  TrendingDown,
  TrendingUp,
  Wallet,
} from 'lucide-react';
import { type ReactNode, useState } from 'react';
import type { CashRegisterStateDto } from '../../commands/records';
import { SuggestionCombobox } from '../../components';
import { ListLoadError, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import { allChoiceWord, cashMoneyIn, type DashboardStrings, type TextDirection, type UiLanguage } from '../../i18n';
import { canManageCategory, editCategory, offeredCategories, rememberCategory, removeCategory } from './cashCategories';
import {
  type Breakdown,
  type CashFigures,
  lastCloseText,
  methodBreakdown,
  momentText,
  type JournalSummary,
  signedAmount,
} from './cashFigures';
import {
  type CashFilters,
  cashSourceChoices,
  cashTypeChoices,
  categoryText,
  isMoneyIn,
  type JournalRow,
  paymentText,
  sourceText,
} from './cashJournal';
import type { DrawerAction } from './useCashScreen';
import '../../components/listScreen/listScreen.css';
import './cash.css';

type Format = (amount: number) => string;

export interface CashViewProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: Format;
  readOnly: boolean;
  drawer: CashRegisterStateDto | null;
  drawerBusy: boolean;
  onDrawer: (action: DrawerAction) => void;
  figures: CashFigures;
  summary: JournalSummary;
  filters: CashFilters;
  onFilter: <K extends keyof CashFilters>(key: K, value: CashFilters[K]) => void;
  onResetFilters: () => void;
  loaded: boolean;
  loadError: unknown;
  rows: readonly JournalRow[];
  balances: ReadonlyMap<string, number> | null;
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  onPage: (page: number) => void;
  deleteRunning: boolean;
  onView: (row: JournalRow) => void;
  onEdit: (row: JournalRow) => void;
  onDelete: (row: JournalRow) => void;
}

/** How long the typing must pause before a search is sent. */
const SEARCH_SETTLE_MS = 250;

function SessionStrip({ strings, formatDzd, readOnly, drawer, drawerBusy, onDrawer }: CashViewProps) {
  const open = drawer?.isSessionOpen === true;
  return (
    <section className="table-card cash-session" aria-label={strings.cashSessionTitle}>
      <div className="cash-session-text">
        <h3>{strings.cashSessionTitle}</h3>
        <p className="cash-session-intro">{strings.cashSessionIntro}</p>
        <p className="cash-session-state">
          <span>{strings.cashSessionStatusLabel}</span>{' '}
          <span className={open ? 'cash-pill open' : 'cash-pill closed'}>{open ? strings.cashSessionOpen : strings.cashSessionClosed}</span>
          {drawer !== null && drawer.sessionOpenedAt !== '' ? (
            <span className="cash-session-moment">
              {strings.cashSessionOpenedAt} <bdi>{momentText(drawer.sessionOpenedAt)}</bdi>
            </span>
          ) : null}
          {drawer !== null && drawer.lastClosedAt !== '' ? (
            <span className="cash-session-moment" data-last-close="">
              <bdi>{lastCloseText(drawer, strings, formatDzd)}</bdi>
            </span>
          ) : null}
        </p>
      </div>
      {readOnly ? null : (
        <div className="cash-session-actions">
          {open ? (
            <button type="button" className="secondary-btn" disabled={drawerBusy} onClick={() => onDrawer('close')}>
              {strings.cashSessionCloseBtn}
            </button>
          ) : (
            <button type="button" className="primary-btn" disabled={drawerBusy} onClick={() => onDrawer('open')}>
              {strings.cashSessionOpenBtn}
            </button>
          )}
          <button type="button" className="secondary-btn" disabled={drawerBusy} onClick={() => onDrawer('reconcile')}>
            {strings.cashSessionReconcileBtn}
          </button>
        </div>
      )}
    </section>
  );
}

function Figures({ strings, formatDzd, figures }: CashViewProps) {
  const [explained, setExplained] = useState(false);
  const card = (key: string, label: string, value: string, Icon: typeof Wallet, under?: ReactNode) => (
    <div className="list-figure" data-figure={key}>
      <div className="list-figure-head">
        <span className="list-figure-label">{label}</span>
        <Icon size={18} strokeWidth={2} aria-hidden="true" className="list-figure-icon" />
      </div>
      <p className="list-figure-value">
        <bdi>{value}</bdi>
      </p>
      {under === undefined ? null : <div className="list-figure-trend">{under}</div>}
    </div>
  );
  return (
    <div className="list-figures cash-figures" role="group" aria-label={strings.cashWidgetsAria}>
      {card(
        'balance',
        strings.cashWBalance,
        figures.balance < 0 ? `-${formatDzd(-figures.balance)}` : formatDzd(figures.balance),
        Wallet,
        <>
          <span className="cash-figure-line">
            <span>
              {figures.balanceNote.text}
              {figures.balanceNote.amount === null ? null : (
                <>
                  {' '}
                  <bdi className="cash-figure-amount">{figures.balanceNote.amount}</bdi>
                </>
              )}
            </span>
            <button
              type="button"
              className="cash-help-btn"
              aria-label={explained ? strings.cashBalanceExplainHideAria : strings.cashBalanceExplainHelpAria}
              aria-expanded={explained}
              onClick={() => setExplained((shown) => !shown)}
            >
              <HelpCircle size={14} aria-hidden="true" />
            </button>
          </span>
          {explained ? <span className="cash-explain">{strings.cashSessionBalanceExplain}</span> : null}
        </>,
      )}
      {card('in', strings.cashWProfit, formatDzd(figures.totalIn), TrendingUp)}
      {card('out', strings.cashWExpense, formatDzd(figures.totalOut), TrendingDown)}
      {card('count', strings.cashWCount, String(figures.count), ListChecks, <span>{`${strings.cashWManual} ${figures.manual}`}</span>)}
      {card('receivables', strings.cashWReceivables, formatDzd(figures.receivables), HandCoins)}
    </div>
  );
}

const toneClass = (tone: 'in' | 'out' | 'zero') => (tone === 'in' ? 'tresorie-money-in' : tone === 'out' ? 'tresorie-money-out' : '');

function Amounts({ line, strings }: { line: Breakdown['total']; strings: DashboardStrings }) {
  return (
    <>
      <span className="cash-method-amount">{line.in === null ? null : <bdi className="tresorie-money-in">{line.in.text}</bdi>}</span>
      <span className="cash-method-amount">{line.out === null ? null : <bdi className="tresorie-money-out">{line.out.text}</bdi>}</span>
      <span className="cash-method-amount">
        {strings.cashMethodNet} <bdi className={toneClass(line.net.tone)}>{line.net.text}</bdi>
      </span>
    </>
  );
}

function MethodBreakdown({ strings, language, formatDzd, summary }: CashViewProps) {
  const breakdown = methodBreakdown(summary.methodBreakdown, language, strings, formatDzd);
  if (breakdown === null) return null;
  return (
    <section className="table-card cash-methods" aria-label={strings.cashMethodBreakdownTitle}>
      <h3>{strings.cashMethodBreakdownTitle}</h3>
      <ul className="cash-method-list">
        {breakdown.lines.map((line) => (
          <li key={line.key} className="cash-method-line" data-method={line.method}>
            <span className="cash-method-name">
              {line.isCash ? <Banknote size={16} aria-hidden="true" /> : <Landmark size={16} aria-hidden="true" />}
              <bdi>{line.method}</bdi>
              {line.isCash ? <span className="cash-method-tag">· {strings.cashMethodCashTag}</span> : null}
            </span>
            <Amounts line={line} strings={strings} />
          </li>
        ))}
        <li className="cash-method-line cash-method-total" data-method-total="all">
          <span className="cash-method-name">Σ {strings.cashMethodTotalAll}</span>
          <Amounts line={breakdown.total} strings={strings} />
        </li>
        <li className="cash-method-line cash-method-total" data-method-total="cash">
          <span className="cash-method-name">
            <Coins size={16} aria-hidden="true" />
            {strings.cashMethodTotalCash}
          </span>
          <span className="cash-method-amount" />
          <span className="cash-method-amount" />
          <span className="cash-method-amount">
            <bdi className={toneClass(breakdown.cashTotal.tone)}>{breakdown.cashTotal.text}</bdi>
          </span>
        </li>
      </ul>
    </section>
  );
}

/** The category field of the form and of the filter, over the station's remembered lists. */
export function CashCategoryField({
  strings,
  language,
  dir,
  value,
  onChange,
  id,
}: {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  value: string;
  onChange: (value: string) => void;
  id?: string;
}) {
  const [revision, setRevision] = useState(0);
  const changed = () => setRevision((n) => n + 1);
  // The remembered lists are read again after each change made here.
  void revision;
  return (
    <SuggestionCombobox
      id={id}
      dir={dir}
      value={value}
      onChange={onChange}
      placeholder={strings.cashFCategoryPh}
      suggestions={offeredCategories(language)}
      addToListLabel={strings.cashFCategoryAddToList}
      rememberSuggestion={(text) => {
        rememberCategory(text, language);
        changed();
      }}
      canManageSuggestion={canManageCategory}
      onEditSuggestion={(from, to) => {
        editCategory(from, to, language);
        changed();
      }}
      onDeleteSuggestion={(text) => {
        removeCategory(text, language);
        changed();
      }}
      editSuggestionLabel={strings.cashAriaEdit}
      deleteSuggestionLabel={strings.cashAriaDelete}
      cancelEditLabel={strings.cashCancel}
    />
  );
}

function Journal(props: CashViewProps) {
  const { strings, language, dir, formatDzd, filters, onFilter, rows, balances, summary } = props;
  const from = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const to = Math.min(props.page * props.pageSize, props.totalCount);
  const columns = [
    'ID',
    strings.cashThType,
    strings.cashThLabel,
    strings.cashThAmount,
    strings.cashThDate,
    strings.cashThPayMethod,
    strings.cashThCategory,
    strings.cashThNote,
    strings.cashThSource,
    strings.cashThRunning,
    strings.cashThActions,
  ];
  const select = <K extends 'type' | 'source' | 'sort'>(key: K, label: string, choices: readonly { value: string; text: string }[]) => (
    <label className="list-filter">
      <span className="list-filter-label">{label}</span>
      <select value={filters[key]} onChange={(e) => onFilter(key, e.target.value as CashFilters[K])}>
        {choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.text}
          </option>
        ))}
      </select>
    </label>
  );
  const typeText = (word: string) =>
    word === allChoiceWord ? strings.cashSrcAll : word === cashMoneyIn ? strings.cashTypeIn : strings.cashTypeOut;
  const sourceChoice = (word: string) => (word === allChoiceWord ? strings.cashSrcAll : sourceText(word, strings));
  const empty = !props.loaded ? 'loading' : rows.length > 0 ? null : props.totalCount === 0 ? 'noRecords' : 'noMatch';
  return (
    <section className="table-card list-card cash-journal">
      <div className="table-header">
        <h3>{strings.cashLogTitle}</h3>
        <div className="cash-journal-totals" role="group" aria-label={strings.cashFilterTotalsAria}>
          <span className="cash-tag in">
            {strings.cashTypeIn} <bdi>+{formatDzd(summary.totalIn)}</bdi>
          </span>
          <span className="cash-tag out">
            {strings.cashTypeOut} <bdi>-{formatDzd(summary.totalOut)}</bdi>
          </span>
        </div>
      </div>

      <div className="list-filters">
        <ListSearchFilter
          label={strings.cashSearch}
          placeholder={strings.cashSearchPh}
          value={filters.search}
          onSearch={(search) => onFilter('search', search)}
          settleMs={SEARCH_SETTLE_MS}
        />
        {select('type', strings.cashType, cashTypeChoices.map((word) => ({ value: word, text: typeText(word) })))}
        {select('sort', strings.cashSort, [
          { value: 'latest', text: strings.cashOptLatest },
          { value: 'amount', text: strings.cashOptAmount },
        ])}
        {select('source', strings.cashSource, cashSourceChoices.map((word) => ({ value: word, text: sourceChoice(word) })))}
        <div className="list-filter">
          <label className="list-filter-label" htmlFor="cash-category-filter">
            {strings.cashCategoryFilter}
          </label>
          <CashCategoryField
            id="cash-category-filter"
            strings={strings}
            language={language}
            dir={dir}
            value={filters.category}
            onChange={(category) => onFilter('category', category)}
          />
        </div>
        <button type="button" className="secondary-btn cash-reset" onClick={props.onResetFilters}>
          {strings.cashReset}
        </button>
      </div>

      <ListLoadError text={strings.cashLoadFailed} error={props.loadError} />

      <ListTable
        className="cash-table"
        label={strings.cashTableAria}
        empty={empty}
        emptyTexts={{ loading: strings.cashLoading, noRecords: strings.cashEmptyNone, noMatch: strings.cashEmptyFilter }}
      >
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column}>{column}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => {
            const moneyIn = isMoneyIn(row);
            const balance = balances?.get(row.id);
            return (
              <tr key={row.id} data-row={row.id}>
                <td>
                  <bdi className="list-code">{row.id}</bdi>
                </td>
                <td>
                  <span className={moneyIn ? 'cash-pill in' : 'cash-pill out'}>{moneyIn ? strings.cashTypeIn : strings.cashTypeOut}</span>
                </td>
                <td>
                  <bdi className="list-name">{row.label}</bdi>
                </td>
                <td className="list-num">
                  <bdi className={moneyIn ? 'tresorie-money-in' : 'tresorie-money-out'}>
                    {moneyIn ? '+' : '-'}
                    {formatDzd(row.amount)}
                  </bdi>
                </td>
                <td>
                  <bdi className="list-num">{row.date}</bdi>
                </td>
                <td>
                  <bdi>{paymentText(row.paymentMethod, language, strings)}</bdi>
                </td>
                <td>
                  <bdi>{categoryText(row.category, language) || '-'}</bdi>
                </td>
                <td>
                  <bdi>{row.note.trim() === '' ? '-' : row.note}</bdi>
                </td>
                <td>{sourceText(row.source, strings)}</td>
                <td className="list-num">
                  {balance === undefined ? (
                    '—'
                  ) : (
                    <bdi className={balance >= 0 ? 'tresorie-money-in' : 'tresorie-money-out'}>{signedAmount(balance, formatDzd)}</bdi>
                  )}
                </td>
                <td className="table-actions">
                  <div className="list-row-actions">
                    <button type="button" className="table-action-btn" aria-label={strings.cashAriaView} onClick={() => props.onView(row)}>
                      <Eye size={15} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="table-action-btn"
                      aria-label={strings.cashAriaEdit}
                      disabled={props.readOnly}
                      onClick={() => props.onEdit(row)}
                    >
                      <Pencil size={15} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="table-action-btn danger"
                      aria-label={strings.cashAriaDelete}
                      disabled={props.readOnly || props.deleteRunning}
                      onClick={() => props.onDelete(row)}
                    >
                      <Trash2 size={15} aria-hidden="true" />
                    </button>
                  </div>
                </td>
              </tr>
            );
          })}
        </tbody>
      </ListTable>

      <nav aria-label={strings.cashPaginationAria}>
        <ListPager
          strings={strings}
          dir={dir}
          range={strings.cashPaginationTemplate(from, to, props.totalCount)}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </nav>
    </section>
  );
}

export function CashView(props: CashViewProps) {
  return (
    <div className="list-screen cash-screen" dir={props.dir}>
      <SessionStrip {...props} />
      <Figures {...props} />
      <MethodBreakdown {...props} />
      <Journal {...props} />
    </div>
  );
}

