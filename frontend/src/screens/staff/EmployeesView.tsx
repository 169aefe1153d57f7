// The employees list: the four figure cards, the filter bar (search, pay type, payroll month),
// the table of one page with each employee's month figures, and the page navigator. Props
// in, markup out, no calls.
import { Banknote, CalendarDays, Eye, HandCoins, IdCard, ListChecks, Pencil, ScanLine, Trash2, Users, Wallet } from 'lucide-react';
import type { EmployeeDto } from '../../commands/records';
import { ListFigures, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import { type DashboardStrings, fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import { type EmployeesStrings, payrollMonthPickerStrings, payTypeText } from '../../i18n/employees';
import { PayrollMonthPicker } from './PayrollMonthPicker';
import { compensationOf, type EmployeeRow, pageRange } from './employeeRows';
import type { EmployeeFilters } from './useEmployeesScreen';

/** How long the typing pauses before the search is asked. */
const SEARCH_SETTLE_MS = 250;

export interface EmployeesViewProps {
  strings: EmployeesStrings;
  frameStrings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  counts: { total: number; daily: number; monthly: number };
  monthTotal: number;
  filters: EmployeeFilters;
  onFilter: <K extends keyof EmployeeFilters>(key: K, value: EmployeeFilters[K]) => void;
  month: string;
  onMonth: (month: string) => void;
  rows: readonly EmployeeRow[];
  /** True until the first page has come. */
  loading: boolean;
  page: number;
  pageCount: number;
  pageSize: number;
  totalCount: number;
  onPage: (page: number) => void;
  onDetail?: ((employee: EmployeeDto) => void) | undefined;
  onPay: (row: EmployeeRow) => void;
  onRepairs: (employee: EmployeeDto) => void;
  /** The attendance button and the badge action; neither without it. */
  attendance?: EmployeesAttendanceActions | undefined;
  onEdit: (employee: EmployeeDto) => void;
  onDelete: (employee: EmployeeDto) => void;
}

/** The list's attendance actions, in the page's language. */
export interface EmployeesAttendanceActions {
  labels: { openScreen: string; printBadge: string };
  /** The code printed on the badge, shown as the badge action's tooltip. */
  badgeCode: (employee: EmployeeDto) => string;
  onOpen: () => void;
  onPrintBadge: (employee: EmployeeDto) => void;
}

export function EmployeesView(props: EmployeesViewProps) {
  const { strings, language, dir, formatDzd, readOnly, filters, onFilter, rows } = props;
  const figures = [
    { key: 'total', label: strings.wTotal, value: String(props.counts.total), icon: Users },
    { key: 'daily', label: strings.wDaily, value: String(props.counts.daily), icon: CalendarDays },
    { key: 'monthly', label: strings.wMonthly, value: String(props.counts.monthly), icon: ListChecks },
    { key: 'monthPayroll', label: strings.wMonthPayroll, value: formatDzd(props.monthTotal), icon: Wallet },
  ];
  const { from, to } = pageRange(props.page, props.pageSize, props.totalCount);
  const columns = [
    strings.thName,
    strings.thPayType,
    strings.thBase,
    strings.thRepairs,
    strings.thCompensation,
    strings.thDueMonth,
    strings.thPaidMonth,
    strings.thBalanceMonth,
    strings.thActions,
  ];
  return (
    <section className="list-screen employees-page" dir={dir}>
      <ListFigures label={strings.tableTitle} figures={figures} />

      <section className="table-card list-card">
        <div className="table-header">
          <h3>{strings.tableTitle}</h3>
          {props.attendance !== undefined ? (
            <button type="button" className="primary-btn employees-attendance-btn" onClick={props.attendance.onOpen}>
              <ScanLine size={16} aria-hidden="true" />
              <span>{props.attendance.labels.openScreen}</span>
            </button>
          ) : null}
        </div>

        <div className="list-filters filters-panel">
          <ListSearchFilter
            id="employee-search"
            label={strings.search}
            placeholder={strings.searchPh}
            value={filters.search}
            onSearch={(search) => onFilter('search', search.trim())}
            settleMs={SEARCH_SETTLE_MS}
          />
          <label className="list-filter">
            <span className="list-filter-label">{strings.payType}</span>
            <select id="employee-pay-type" value={filters.payType} onChange={(e) => onFilter('payType', e.target.value)}>
              <option value="all">{strings.filterAll}</option>
              <option value="daily">{strings.payDaily}</option>
              <option value="monthly">{strings.payMonthly}</option>
            </select>
          </label>
          <div className="list-filter">
            <label className="list-filter-label" htmlFor="employee-payroll-month">
              {strings.payrollMonth}
            </label>
            <PayrollMonthPicker
              id="employee-payroll-month"
              value={props.month}
              onChange={props.onMonth}
              dir={dir}
              language={language}
              picker={payrollMonthPickerStrings[language]}
            />
          </div>
        </div>

        <ListTable
          className="employees-table"
          label={strings.tableAria}
          empty={props.loading ? 'loading' : null}
          emptyTexts={{ loading: '…', noRecords: strings.empty, noMatch: strings.empty }}
        >
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column}>{column}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {!props.loading && rows.length === 0 ? (
              <tr>
                <td className="no-results" colSpan={columns.length}>
                  {strings.empty}
                </td>
              </tr>
            ) : null}
            {rows.map((row) => {
              const { employee } = row;
              const compensation = compensationOf(row, strings, formatDzd);
              return (
                <tr key={employee.id} data-employee={employee.id}>
                  <td className="employee-name-cell employee-name-cell--contact">
                    <strong dir="auto">{employee.name}</strong>
                    <span className="employee-contact-sep" aria-hidden="true">
                      {' — '}
                    </span>
                    <small dir="ltr">{employee.phone.trim() === '' ? '---' : employee.phone}</small>
                  </td>
                  <td>{payTypeText(language, employee.payType)}</td>
                  <td className="list-num">{formatDzd(employee.baseSalary)}</td>
                  <td className="employee-name-cell">
                    <strong>{row.repairsCountMonth}</strong>
                    <small className="list-sub">
                      {strings.repairsAllTime} {row.repairsAllTime}
                    </small>
                    <small className="list-sub">
                      {strings.repairsValue} <bdi>{formatDzd(row.repairsValueAllTime)}</bdi>
                    </small>
                  </td>
                  <td className="employee-payout-cell">
                    {compensation.estimate === null && compensation.text === strings.compensationNone ? (
                      compensation.text
                    ) : (
                      <>
                        <strong>{compensation.text}</strong>
                        {compensation.estimate !== null ? <small className="list-sub">{compensation.estimate}</small> : null}
                      </>
                    )}
                  </td>
                  <td className="list-num">{formatDzd(row.dueThisMonth)}</td>
                  <td className="list-num">{formatDzd(row.paidThisMonth)}</td>
                  <td className="list-num">
                    {row.owedThisMonth > 0.5 ? (
                      <span className="employee-owed-positive">{formatDzd(row.owedThisMonth)}</span>
                    ) : (
                      formatDzd(row.owedThisMonth)
                    )}
                  </td>
                  <td className="table-actions">
                    <div className="list-row-actions">
                      {readOnly ? null : (
                        <button type="button" className="table-action-btn payment" aria-label={strings.ariaPay} onClick={() => props.onPay(row)}>
                          <HandCoins size={15} aria-hidden="true" />
                        </button>
                      )}
                      {props.onDetail !== undefined ? (
                        <button type="button" className="table-action-btn view" aria-label={strings.ariaDetail} onClick={() => props.onDetail?.(employee)}>
                          <Eye size={15} aria-hidden="true" />
                        </button>
                      ) : null}
                      <button type="button" className="table-action-btn view" aria-label={strings.ariaRepairs} onClick={() => props.onRepairs(employee)}>
                        <Banknote size={15} aria-hidden="true" />
                      </button>
                      {props.attendance !== undefined ? (
                        <button
                          type="button"
                          className="table-action-btn print"
                          aria-label={props.attendance.labels.printBadge}
                          title={props.attendance.badgeCode(employee)}
                          onClick={() => props.attendance?.onPrintBadge(employee)}
                        >
                          <IdCard size={15} aria-hidden="true" />
                        </button>
                      ) : null}
                      {readOnly ? null : (
                        <>
                          <button type="button" className="table-action-btn edit" aria-label={strings.ariaEdit} onClick={() => props.onEdit(employee)}>
                            <Pencil size={15} aria-hidden="true" />
                          </button>
                          <button type="button" className="table-action-btn danger" aria-label={strings.ariaDelete} onClick={() => props.onDelete(employee)}>
                            <Trash2 size={15} aria-hidden="true" />
                          </button>
                        </>
                      )}
                    </div>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </ListTable>

        <nav aria-label={strings.paginationAria}>
          <ListPager
            strings={props.frameStrings}
            dir={dir}
            range={fillTemplate(strings.paginationTemplate, { from: String(from), to: String(to), total: String(props.totalCount) })}
            page={props.page}
            pageCount={props.pageCount}
            onPage={props.onPage}
          />
        </nav>
      </section>
    </section>
  );
}
