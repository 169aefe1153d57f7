// One employee's profile page: the header with the month, the month's payroll cards and
// metrics, the formula of the estimate, the attendance panel given by its own screen, the
// repairs line, the payment and deduction forms (not in read-only mode) and the histories.
import { ArrowLeft, ArrowRight, RefreshCw, Trash2 } from 'lucide-react';
import { BusyButton, ConfirmModal, Field, InfoModal, PaymentMethodPicker } from '../../components';
import { NumberField } from '../../format/NumberField';
import type { TextDirection, UiLanguage } from '../../i18n';
import { payrollMonthPickerStrings, payTypeText } from '../../i18n/employees';
import { PayrollMonthPicker } from './PayrollMonthPicker';
import { deductionInMonth, formulaLine, isOwed, owedState } from './payroll';
import { useTokenRequests } from '../../components/listScreen';
import { exportFileName, exportSheetsToXlsx, type SheetRequest } from '../../output';
import { profileSheets } from './profileExport';
import type { StaffAttendance } from './staffAttendance';
import { useEmployeeProfile } from './useEmployeeProfile';

export interface EmployeeProfilePageProps {
  employeeId: number;
  workspaceVersion: number;
  formatDzd: (amount: number) => string;
  language: UiLanguage;
  dir: TextDirection;
  readOnly?: boolean;
  onBack: () => void;
  onWorkspaceRefresh: () => Promise<void>;
  /** Leaves the profile for the repairs section; no button without it. */
  onOpenRepairsSection?: (() => void) | undefined;
  /** The attendance screens: the month panel and the month's rows of the spreadsheet. */
  attendance?: StaffAttendance | undefined;
  now?: () => Date;
  /** Each rise while the page is open writes the employee's file (none before a detail is loaded). */
  exportTriggerToken?: number;
  writeSheets?: (fileName: string, sheets: readonly SheetRequest[]) => Promise<void>;
}

const ownedCaption: Record<ReturnType<typeof owedState>, 'kpiFootOwed' | 'kpiFootCredit' | 'kpiFootClear'> = {
  'is-owed': 'kpiFootOwed',
  'is-credit': 'kpiFootCredit',
  'is-clear': 'kpiFootClear',
};

export function EmployeeProfilePage(props: EmployeeProfilePageProps) {
  const { employeeId, formatDzd, language, dir, readOnly = false } = props;
  const page = useEmployeeProfile({
    employeeId,
    language,
    workspaceVersion: props.workspaceVersion,
    readOnly,
    onWorkspaceRefresh: props.onWorkspaceRefresh,
    ...(props.now === undefined ? {} : { now: props.now }),
  });
  const { strings, detail } = page;
  useTokenRequests(props.exportTriggerToken ?? 0, () => {
    if (detail === null) return;
    const at = props.now?.() ?? new Date();
    const write = props.writeSheets ?? exportSheetsToXlsx;
    // A failed export is dropped: no file and no message.
    const attendanceRows = props.attendance?.monthExport(language, page.attendance) ?? null;
    write(exportFileName(`employee-${employeeId}`, at), profileSheets(detail, page.month, strings, language, attendanceRows)).catch((failure: unknown) =>
      console.warn('employee export failed', failure),
    );
  });
  const BackIcon = dir === 'rtl' ? ArrowRight : ArrowLeft;
  const employee = detail?.employee;
  const state = detail === null ? 'is-clear' : owedState(detail.owedThisMonth);
  const metric = (key: string, label: string, value: string, foot: string) => (
    <div className="employee-metric" data-metric={key}>
      <span className="employee-metric-label">{label}</span>
      <strong>
        <bdi>{value}</bdi>
      </strong>
      <small>{foot}</small>
    </div>
  );
  const deductions = detail === null ? [] : detail.deductions.filter((d) => deductionInMonth(d, page.month));
  return (
    <section className="employee-detail-page" dir={dir}>
      <header className="employee-detail-header">
        <button type="button" className="secondary-btn" onClick={props.onBack}>
          <BackIcon size={16} aria-hidden="true" /> {strings.back}
        </button>
        <div className="employee-detail-title">
          <h2 dir="auto">{employee?.name ?? '…'}</h2>
          {employee !== undefined ? (
            <p>
              <bdi dir="ltr">{employee.phone.trim() === '' ? '—' : employee.phone}</bdi> · {payTypeText(language, employee.payType)}
            </p>
          ) : null}
        </div>
        <div className="employee-detail-month">
          <label htmlFor="emp-payroll-month">{strings.monthLabel}</label>
          <PayrollMonthPicker
            id="emp-payroll-month"
            value={page.month}
            onChange={page.setMonth}
            dir={dir}
            language={language}
            picker={payrollMonthPickerStrings[language]}
            disabled={page.loading}
          />
          <button type="button" className="secondary-btn" aria-label={strings.reload} title={strings.reload} disabled={page.loading} onClick={page.reload}>
            <RefreshCw size={16} aria-hidden="true" />
          </button>
        </div>
      </header>

      {page.loadError !== '' ? <p className="list-error">{page.loadError}</p> : null}
      {page.actionError !== '' ? (
        <p className="list-error" role="alert" dir="auto">
          {page.actionError}
        </p>
      ) : null}

      {detail === null || employee === undefined ? null : (
        <>
          <div className="employee-kpis">
            <div className="employee-kpi is-due" data-kpi="due">
              <span>{strings.kpiDue}</span>
              <strong>
                <bdi>{formatDzd(detail.dueThisMonth)}</bdi>
              </strong>
              <small>{strings.kpiFootDue}</small>
            </div>
            {detail.deductedThisMonth > 0.5 ? (
              <div className="employee-kpi is-deducted" data-kpi="deducted">
                <span>{strings.kpiDeducted}</span>
                <strong>
                  <bdi dir="ltr">−{formatDzd(detail.deductedThisMonth)}</bdi>
                </strong>
                <small>{strings.kpiFootDeducted}</small>
              </div>
            ) : null}
            <div className="employee-kpi is-paid" data-kpi="paid">
              <span>{strings.kpiPaid}</span>
              <strong>
                <bdi>{formatDzd(detail.paidThisMonth)}</bdi>
              </strong>
              <small>{strings.kpiFootPaid}</small>
            </div>
            <div className={`employee-kpi ${state}`} data-kpi="owed">
              <span>{strings.kpiOwed}</span>
              <strong>
                <bdi>{formatDzd(detail.owedThisMonth)}</bdi>
              </strong>
              <small>{strings[ownedCaption[state]]}</small>
            </div>
          </div>

          <div className="employee-metrics">
            {metric('repairsMonth', strings.kpiRepairsMonth, String(detail.repairsCountMonth), strings.kpiFootRepairsMonth)}
            {metric('workDays', strings.kpiWorkDays, String(detail.distinctWorkDaysMonth), strings.kpiFootWorkDays)}
            {metric('repairsLife', strings.kpiRepairsLife, String(detail.repairsCountAllTime), strings.kpiFootRepairsLife)}
            {employee.commissionPercent > 0
              ? metric(
                  'commission',
                  strings.kpiCommissionMonth,
                  formatDzd((detail.repairsValueMonth * employee.commissionPercent) / 100),
                  `${employee.commissionPercent}% · ${formatDzd(detail.repairsValueMonth)}`,
                )
              : null}
            {metric('valueMonth', strings.kpiRepairsValueMonth, formatDzd(detail.repairsValueMonth), strings.kpiFootValueMonth)}
            {metric('valueLife', strings.kpiRepairsValueLife, formatDzd(detail.repairsValueAllTime), strings.kpiFootValueLife)}
            {metric('totalPaid', strings.kpiTotalPaidLife, formatDzd(detail.totalPaidAllTime), strings.kpiFootTotalPaid)}
          </div>

          <p className="employee-formula" role="note">
            {formulaLine(detail, strings)}
          </p>

          {props.attendance?.monthPanel({
            employeeId,
            month: page.month,
            report: page.attendance,
            employee,
            readOnly,
            language,
            onReload: page.reload,
          }) ?? null}

          <section className="table-card employee-panel">
            <h3>{strings.sectionRepairs}</h3>
            <p>
              {detail.repairsCountMonth} / {detail.repairsCountAllTime}
            </p>
            {props.onOpenRepairsSection !== undefined ? (
              <button type="button" className="secondary-btn" onClick={props.onOpenRepairsSection}>
                {strings.openRepairs}
              </button>
            ) : null}
          </section>

          {readOnly ? null : (
            <div className="employee-forms">
              <form
                className="table-card employee-panel"
                aria-label={strings.sectionPay}
                onSubmit={(e) => {
                  e.preventDefault();
                  void page.submitPayment();
                }}
              >
                <h3>{strings.sectionPay}</h3>
                <p className="employees-field-hint">{strings.payCashbookHint}</p>
                <Field label={strings.payAmount} required>
                  <NumberField min={0} step={1} value={page.payment.amount} onChange={(e) => page.setPayment({ ...page.payment, amount: e.target.value })} />
                </Field>
                <Field label={strings.payDate}>
                  <input type="date" value={page.payment.date} onChange={(e) => page.setPayment({ ...page.payment, date: e.target.value })} />
                </Field>
                <PaymentMethodPicker
                  method={page.payment.method}
                  account={page.payment.account}
                  onMethodChange={(method) => page.setPayment({ ...page.payment, method, account: '' })}
                  onAccountChange={(account) => page.setPayment({ ...page.payment, account })}
                  methodsFromHistory={[]}
                  ccpAccountsFromHistory={[]}
                  bankAccountsFromHistory={[]}
                  uiLanguage={language}
                  dir={dir}
                />
                <Field label={strings.payNote}>
                  <input type="text" value={page.payment.note} onChange={(e) => page.setPayment({ ...page.payment, note: e.target.value })} />
                </Field>
                {/* A plain text field: the browser's own month field shows a month name, not the "YYYY-MM" that is sent. */}
                <Field label={strings.payPeriod} hint={strings.payPeriodHint}>
                  <input
                    type="text"
                    inputMode="numeric"
                    className="employee-period-input"
                    dir="ltr"
                    pattern="[0-9]{4}-[0-9]{2}"
                    maxLength={7}
                    placeholder={strings.payPeriodPlaceholder}
                    value={page.payment.periodMonth}
                    onChange={(e) => page.setPayment({ ...page.payment, periodMonth: e.target.value })}
                  />
                </Field>
                <div className="employee-form-actions">
                  {isOwed(detail.owedThisMonth) ? (
                    <button type="button" className="secondary-btn" onClick={page.fillBalance}>
                      {strings.payFillBalance}
                    </button>
                  ) : null}
                  <BusyButton loading={page.paying} onClick={() => void page.submitPayment()}>
                    {page.paying ? strings.payBusy : strings.paySubmit}
                  </BusyButton>
                </div>
              </form>

              <form
                className="table-card employee-panel"
                aria-label={strings.sectionDeduction}
                onSubmit={(e) => {
                  e.preventDefault();
                  void page.submitDeduction();
                }}
              >
                <h3>{strings.sectionDeduction}</h3>
                <p className="employees-field-hint">{strings.deductionHint}</p>
                <Field label={strings.deductionAmount} required>
                  <NumberField min={0} step={1} value={page.deduction.amount} onChange={(e) => page.setDeduction({ ...page.deduction, amount: e.target.value })} />
                </Field>
                <Field label={strings.deductionReason}>
                  <input
                    type="text"
                    value={page.deduction.reason}
                    placeholder={strings.deductionReasonPlaceholder}
                    onChange={(e) => page.setDeduction({ ...page.deduction, reason: e.target.value })}
                  />
                </Field>
                <Field label={strings.deductionDate}>
                  <input type="date" value={page.deduction.date} onChange={(e) => page.setDeduction({ ...page.deduction, date: e.target.value })} />
                </Field>
                <div className="employee-form-actions">
                  <BusyButton loading={page.deducting} onClick={() => void page.submitDeduction()}>
                    {page.deducting ? strings.deductionBusy : strings.deductionSubmit}
                  </BusyButton>
                </div>
                <h4>{strings.sectionDeductionHistory}</h4>
                {deductions.length === 0 ? (
                  <p className="list-empty">{strings.deductionHistoryEmpty}</p>
                ) : (
                  <div className="employee-table-scroll">
                  <table className="list-table" aria-label={strings.sectionDeductionHistory}>
                    <thead>
                      <tr>
                        <th>{strings.thPaidAt}</th>
                        <th>{strings.thDeductionReason}</th>
                        <th>{strings.thAmount}</th>
                        <th>{strings.thActions}</th>
                      </tr>
                    </thead>
                    <tbody>
                      {deductions.map((d) => (
                        <tr key={d.id}>
                          <td>
                            <bdi>{d.appliedAt}</bdi>
                          </td>
                          <td className="employee-cell-text" title={d.reason} dir="auto">
                            {d.reason.trim() === '' ? '—' : d.reason}
                          </td>
                          <td>
                            <bdi dir="ltr">−{formatDzd(d.amount)}</bdi>
                          </td>
                          <td>
                            <button
                              type="button"
                              className="table-action-btn danger"
                              aria-label={strings.ariaDeleteDeduction}
                              onClick={() => page.askDelete({ kind: 'deduction', id: d.id })}
                            >
                              <Trash2 size={15} aria-hidden="true" />
                            </button>
                          </td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                  </div>
                )}
              </form>
            </div>
          )}

          <section className="table-card employee-panel">
            <h3>{strings.sectionHistory}</h3>
            <div className="employee-table-scroll">
            <table className="list-table" aria-label={strings.sectionHistory}>
              <thead>
                <tr>
                  <th>{strings.thIndex}</th>
                  <th>{strings.thPaidAt}</th>
                  <th>{strings.thAmount}</th>
                  <th>{strings.thPeriod}</th>
                  <th>{strings.thNote}</th>
                  {readOnly ? null : <th>{strings.thActions}</th>}
                </tr>
              </thead>
              <tbody>
                {detail.payments.length === 0 ? (
                  <tr>
                    <td colSpan={readOnly ? 5 : 6}>{strings.historyEmpty}</td>
                  </tr>
                ) : (
                  detail.payments.map((p, index) => (
                    <tr key={p.id}>
                      <td>{index + 1}</td>
                      <td>
                        <bdi>{p.paidAt}</bdi>
                      </td>
                      <td>
                        <bdi>{formatDzd(p.amount)}</bdi>
                      </td>
                      <td>{p.periodMonth.trim() === '' ? '—' : p.periodMonth}</td>
                      <td className="employee-cell-text" dir="auto">
                        {p.note.trim() === '' ? '—' : p.note}
                      </td>
                      {readOnly ? null : (
                        <td>
                          <button
                            type="button"
                            className="table-action-btn danger"
                            aria-label={strings.deletePayment}
                            onClick={() => page.askDelete({ kind: 'payment', id: p.id })}
                          >
                            <Trash2 size={15} aria-hidden="true" />
                          </button>
                        </td>
                      )}
                    </tr>
                  ))
                )}
              </tbody>
            </table>
            </div>
          </section>
        </>
      )}

      <ConfirmModal
        open={page.pending !== null}
        title={page.pending?.kind === 'deduction' ? strings.ariaDeleteDeduction : strings.deletePayment}
        message={page.pending?.kind === 'deduction' ? strings.confirmDeleteDeduction : strings.confirmDeletePayment}
        confirmLabel={strings.confirm}
        cancelLabel={strings.cancel}
        onConfirm={() => void page.confirmDelete()}
        onClose={page.cancelDelete}
      />
      <InfoModal {...page.alert.validationAlertProps} />
    </section>
  );
}
