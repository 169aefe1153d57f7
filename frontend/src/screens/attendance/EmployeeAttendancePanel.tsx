// One employee's attendance of a month on the profile page: the badge with its print button,
// the days and hours worked, and a row per day with its sessions. An operator with edit
// rights may withdraw a single session. The profile page loads the month's report (after its
// payroll, at each of its reloads) and hands it here.
import { CalendarDays, Clock, Printer, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import {
  type AttendanceMonthDay,
  type AttendanceMonthReport,
  type AttendanceSession,
  type EmployeeDto,
  employeeAttendanceDelete,
} from '../../commands';
import type { FrameConfirmRequest } from '../../components/FrameConfirm';
import type { UiLanguage } from '../../i18n';
import { textDirection } from '../../i18n';
import { attendanceStrings, badgeDisplayCode, formatAttendanceMinutes } from './attendanceStrings';
import { printEmployeeBadge } from './printEmployeeBadge';
import './attendance.css';

export interface EmployeeAttendancePanelProps {
  readonly employeeId: number;
  /** The month the page shows, "YYYY-MM". */
  readonly month: string;
  /** The month's report, or null while none could be loaded. */
  readonly report: AttendanceMonthReport | null;
  /** The employee record of the page, or null while it is missing. */
  readonly employee: EmployeeDto | null;
  /** The employee's pay type in the interface language. */
  readonly payTypeLabel: string;
  readonly readOnly: boolean;
  readonly uiLanguage: UiLanguage;
  /** Reloads the page's data (the report included) after a delete. */
  readonly onReload: () => void;
  /** The frame's confirmation box; the browser's own when not given. */
  readonly askConfirm?: (request: FrameConfirmRequest) => void;
}

interface DayLine {
  readonly day: AttendanceMonthDay;
  /** The day's sessions, earliest first. */
  readonly sessions: readonly AttendanceSession[];
}

/** The report's days in its order, each with its sessions in the order they happened. */
export function attendanceDayLines(report: AttendanceMonthReport | null): DayLine[] {
  if (report === null || report.sessions.length === 0) return [];
  return report.days.map((day) => ({
    day,
    sessions: report.sessions
      .filter((session) => session.workDate === day.date)
      .sort((a, b) => (a.checkIn === b.checkIn ? a.id - b.id : a.checkIn < b.checkIn ? -1 : 1)),
  }));
}

type OutCell = { readonly kind: 'time'; readonly text: string } | { readonly kind: 'open' } | { readonly kind: 'missing' };

function sessionOut(session: AttendanceSession): OutCell {
  if (session.open) return { kind: 'open' };
  if (session.checkOut.trim() === '') return { kind: 'missing' };
  return { kind: 'time', text: session.checkOut };
}

function dayOut(day: AttendanceMonthDay): OutCell {
  if (day.open) return { kind: 'open' };
  if (day.lastOut.trim() === '') return { kind: 'missing' };
  return { kind: 'time', text: day.lastOut };
}

interface AttendanceKpiProps {
  readonly kind: 'days' | 'hours';
  readonly icon: ReactNode;
  readonly label: string;
  readonly value: string;
  readonly foot: string;
}

function AttendanceKpi({ kind, icon, label, value, foot }: AttendanceKpiProps) {
  return (
    <div className={`employee-attendance-kpi employee-attendance-kpi--${kind}`}>
      <span className="employee-attendance-kpi-icon">{icon}</span>
      <span>
        <div className="employee-attendance-kpi-label">{label}</div>
        <div className="employee-attendance-kpi-value" data-figure={kind}>
          {value}
        </div>
        <div className="employee-attendance-kpi-foot">{foot}</div>
      </span>
    </div>
  );
}

export function EmployeeAttendancePanel({
  employeeId,
  report,
  employee,
  payTypeLabel,
  readOnly,
  uiLanguage,
  onReload,
  askConfirm,
}: EmployeeAttendancePanelProps) {
  const t = attendanceStrings[uiLanguage];
  const code = badgeDisplayCode(employee?.badgeCode ?? '', employeeId);
  const lines = attendanceDayLines(report);
  const columns = readOnly ? 4 : 5;

  const outText = (cell: OutCell) => {
    if (cell.kind === 'open') return <span className="employee-attendance-open">{t.stillIn}</span>;
    if (cell.kind === 'missing') return <span className="employee-attendance-flag">{t.missingOut}</span>;
    return <span>{cell.text}</span>;
  };

  const remove = (session: AttendanceSession) => {
    const action = async () => {
      try {
        await employeeAttendanceDelete(session.id);
      } catch {
        // A refused delete leaves the table as it was.
        return;
      }
      onReload();
    };
    if (askConfirm !== undefined) {
      askConfirm({ message: t.confirmDelete, confirmLabel: t.deleteRow, action });
    } else if (window.confirm(t.confirmDelete)) {
      void action();
    }
  };

  const print = () =>
    void printEmployeeBadge({
      employeeId,
      name: employee?.name ?? '',
      phone: employee?.phone ?? '',
      payTypeLabel: employee === null ? '' : payTypeLabel,
      badgeCode: employee?.badgeCode ?? '',
      uiLanguage,
    });

  return (
    <section className="table-card employee-attendance-panel" dir={textDirection(uiLanguage)} aria-label={t.sectionTitle}>
      <div className="employee-attendance-head">
        <h3>{t.sectionTitle}</h3>
        <div className="employee-attendance-badge">
          <span>{t.badgeCodeLabel}</span>
          <span className="employee-attendance-code">{code}</span>
          <button type="button" className="secondary-btn employee-attendance-print" onClick={print}>
            <Printer size={16} aria-hidden />
            <span>{t.printBadge}</span>
          </button>
        </div>
      </div>
      <div className="employee-attendance-kpis">
        <AttendanceKpi
          kind="days"
          icon={<CalendarDays size={20} aria-hidden />}
          label={t.kpiDays}
          value={String(report?.workedDays ?? 0)}
          foot={t.kpiDaysFoot}
        />
        <AttendanceKpi
          kind="hours"
          icon={<Clock size={20} aria-hidden />}
          label={t.kpiHours}
          value={formatAttendanceMinutes(uiLanguage, report?.totalMinutes ?? 0)}
          foot={t.kpiHoursFoot}
        />
      </div>
      <div className="employee-attendance-scroll">
        <table className="employee-attendance-table">
          <thead>
            <tr>
              <th>{t.thDate}</th>
              <th>{t.thIn}</th>
              <th>{t.thOut}</th>
              <th>{t.thHours}</th>
              {!readOnly && <th aria-label={t.deleteRow} />}
            </tr>
          </thead>
          <tbody>
            {lines.length === 0 ? (
              <tr>
                <td className="employee-attendance-empty" colSpan={columns}>
                  {t.monthEmpty}
                </td>
              </tr>
            ) : (
              lines.map(({ day, sessions }) => {
                const several = sessions.length > 1;
                return (
                  <tr key={day.date}>
                    <td className="employee-attendance-date">
                      <bdi dir="ltr">{day.date}</bdi>
                    </td>
                    <td>
                      <div className="employee-attendance-times">
                        {several ? (
                          sessions.map((session) => <span key={session.id}>{session.checkIn.trim() === '' ? '—' : session.checkIn}</span>)
                        ) : (
                          <span>{day.firstIn.trim() === '' ? '—' : day.firstIn}</span>
                        )}
                      </div>
                    </td>
                    <td>
                      <div className="employee-attendance-times">
                        {several
                          ? sessions.map((session) => <span key={session.id}>{outText(sessionOut(session))}</span>)
                          : outText(dayOut(day))}
                      </div>
                    </td>
                    <td>{formatAttendanceMinutes(uiLanguage, day.minutes)}</td>
                    {!readOnly && (
                      <td>
                        <div className="employee-attendance-actions">
                          {sessions.map((session) => {
                            const tip = session.checkOut.trim() === '' ? session.checkIn : `${session.checkIn} → ${session.checkOut}`;
                            return (
                              <button
                                key={session.id}
                                type="button"
                                className="table-action-btn danger"
                                aria-label={`${t.deleteRow} ${session.checkIn}`}
                                title={tip}
                                onClick={() => remove(session)}
                              >
                                <Trash2 size={15} aria-hidden />
                              </button>
                            );
                          })}
                        </div>
                      </td>
                    )}
                  </tr>
                );
              })
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}
