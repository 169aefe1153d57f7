// The clock-in screen: badges scanned while it is open, or an employee picked by name, and
// today's attendance. While it is open the page-wide badge listener stands aside, so each
// scan is handled once, here.
import { CircleCheck, CircleX, LogIn, LogOut, ScanLine, Search, X } from 'lucide-react';
import { type FormEvent, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { type AttendanceDayRow, type EmployeeDto, employeeAttendanceDay, employeesListPage } from '../../commands';
import { playScanBeep, setAttendanceDialogOpen, useBarcodeScanner } from '../../components/useBarcodeScanner';
import { textDirection, useUiLanguage } from '../../i18n';
import { attendanceStrings, formatAttendanceMinutes } from './attendanceStrings';
import { createBadgeScanHandler, type ScanFeedback } from './scanFeedback';
import './attendance.css';

/** The wait before the pick list asks for the names that match the search. */
export const PICK_SEARCH_DELAY_MS = 200;
/** The wait before the search field takes the focus back. */
export const REFOCUS_DELAY_MS = 120;
const PICK_PAGE_SIZE = 8;

export interface AttendanceScanDialogProps {
  readonly open: boolean;
  readonly onClose: () => void;
  /** Called after each scan the back end answered (the workspace data may have changed). */
  readonly onScanned: () => void;
}

type PersonState = 'in' | 'out' | 'done';

/** The button an employee of the pick list gets from that employee's row of today. */
export function personState(row: AttendanceDayRow | undefined): PersonState {
  if (row === undefined) return 'in';
  return row.present ? 'out' : 'done';
}

function takesTyping(element: Element | null): boolean {
  if (element === null) return false;
  if (element instanceof HTMLElement && element.isContentEditable) return true;
  return ['INPUT', 'TEXTAREA', 'SELECT'].includes(element.tagName);
}

function FeedbackIcon({ kind }: { kind: ScanFeedback['kind'] }) {
  const size = 44;
  if (kind === 'in') return <LogIn size={size} aria-hidden />;
  if (kind === 'out') return <LogOut size={size} aria-hidden />;
  if (kind === 'ignored') return <CircleCheck size={size} aria-hidden />;
  return <CircleX size={size} aria-hidden />;
}

export function AttendanceScanDialog({ open, onClose, onScanned }: AttendanceScanDialogProps) {
  const language = useUiLanguage();
  const t = attendanceStrings[language];
  const dir = textDirection(language);
  const handler = useMemo(() => createBadgeScanHandler(), []);
  const [feedback, setFeedback] = useState<ScanFeedback | null>(null);
  const [busy, setBusy] = useState(false);
  const [search, setSearch] = useState('');
  const [today, setToday] = useState<AttendanceDayRow[]>([]);
  const [todayLoads, setTodayLoads] = useState(0);
  const [people, setPeople] = useState<EmployeeDto[]>([]);
  const searchField = useRef<HTMLInputElement>(null);
  const onScannedNow = useRef(onScanned);
  onScannedNow.current = onScanned;

  const reloadToday = useCallback(async () => {
    try {
      setToday(await employeeAttendanceDay());
    } catch {
      setToday([]);
    }
    setTodayLoads((count) => count + 1);
  }, []);

  useEffect(() => {
    if (!open) return undefined;
    setAttendanceDialogOpen(true);
    void reloadToday();
    return () => {
      setAttendanceDialogOpen(false);
      setFeedback(null);
      setSearch('');
    };
  }, [open, reloadToday]);

  // The pick list follows the search text; an answer overtaken by a newer search is dropped.
  const searchRound = useRef(0);
  useEffect(() => {
    if (!open) return undefined;
    const round = ++searchRound.current;
    const timer = window.setTimeout(() => {
      employeesListPage({ search: search.trim(), payType: '' }, 1, PICK_PAGE_SIZE).then(
        (page) => {
          if (round === searchRound.current) setPeople(page.items);
        },
        () => {
          if (round === searchRound.current) setPeople([]);
        },
      );
    }, PICK_SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [open, search, todayLoads]);

  // The search field takes the focus back unless another field has it.
  useEffect(() => {
    if (!open) return undefined;
    let timer: number | undefined;
    const refocus = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => {
        if (!takesTyping(document.activeElement)) searchField.current?.focus();
      }, REFOCUS_DELAY_MS);
    };
    refocus();
    document.addEventListener('click', refocus, true);
    window.addEventListener('focus', refocus);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener('click', refocus, true);
      window.removeEventListener('focus', refocus);
    };
  }, [open]);

  const scan = useCallback(
    async (code: string) => {
      setSearch('');
      setBusy(true);
      try {
        const outcome = await handler.handle(code, language);
        if (outcome === null) return;
        setFeedback(outcome.feedback);
        if (outcome.tone !== null) playScanBeep(outcome.tone);
        if (outcome.feedback.kind !== 'unknown' && outcome.feedback.kind !== 'error') {
          await reloadToday();
          onScannedNow.current();
        }
      } finally {
        setBusy(false);
      }
    },
    [handler, language, reloadToday],
  );

  useBarcodeScanner({ active: open, acceptBadges: true, onScan: (code) => void scan(code) });

  if (!open) return null;

  const rowOf = new Map(today.map((row) => [row.employeeId, row]));
  const presentCount = today.filter((row) => row.present).length;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const only = people.length === 1 ? people[0] : undefined;
    const badge = only?.badgeCode.trim() ?? '';
    void scan(badge !== '' ? badge : search);
  };

  return (
    <div className="rm-overlay">
      <div className="rm-modal attendance-modal" role="dialog" aria-modal="true" aria-labelledby="attendance-dialog-title" dir={dir}>
        <div className="rm-header">
          <div className="rm-header-text">
            <h2 id="attendance-dialog-title">{t.screenTitle}</h2>
            <p className="attendance-hint">{t.screenHint}</p>
          </div>
          <button type="button" className="rm-close" aria-label={t.close} onClick={onClose}>
            <X size={18} aria-hidden />
          </button>
        </div>
        <div className="rm-body attendance-body">
          <div className={`attendance-feedback attendance-feedback--${feedback?.kind ?? 'idle'}`} aria-live="polite">
            {feedback === null ? (
              <>
                <ScanLine size={44} aria-hidden />
                <span className="attendance-feedback-title">{t.waiting}</span>
              </>
            ) : (
              <>
                <FeedbackIcon kind={feedback.kind} />
                <span className="attendance-feedback-title">{feedback.title}</span>
                {feedback.sub !== undefined && feedback.sub !== '' && <span className="attendance-feedback-sub">{feedback.sub}</span>}
              </>
            )}
          </div>
          <form className="attendance-manual" onSubmit={submit}>
            <label htmlFor="attendance-search">{t.manualCode}</label>
            <div className="attendance-search">
              <Search size={16} aria-hidden />
              <input
                id="attendance-search"
                ref={searchField}
                type="text"
                autoComplete="off"
                value={search}
                placeholder={t.manualCodePh}
                onChange={(event) => setSearch(event.target.value)}
              />
              {search !== '' && (
                <button type="button" className="attendance-search-clear" aria-label={t.close} onClick={() => setSearch('')}>
                  <X size={14} aria-hidden />
                </button>
              )}
            </div>
          </form>
          <div className="attendance-people">
            {people.length === 0 ? (
              <div className="attendance-people-empty">{t.pickEmpty}</div>
            ) : (
              people.map((person) => {
                const state = personState(rowOf.get(person.id));
                const badge = person.badgeCode.trim();
                return (
                  <div key={person.id} className="attendance-person">
                    <span className="attendance-person-name">{person.name}</span>
                    <span className="attendance-person-code">{badge === '' ? '—' : badge}</span>
                    <button
                      type="button"
                      className={`attendance-person-btn attendance-person-btn--${state}`}
                      disabled={state === 'done' || busy || badge === ''}
                      onClick={() => void scan(badge)}
                    >
                      {state === 'in' ? <LogIn size={15} aria-hidden /> : state === 'out' ? <LogOut size={15} aria-hidden /> : <CircleCheck size={15} aria-hidden />}
                      <span>{state === 'in' ? t.actionIn : state === 'out' ? t.actionOut : t.actionDone}</span>
                    </button>
                  </div>
                );
              })
            )}
          </div>
          <div className="attendance-today-head">
            <h3>{t.todayTitle}</h3>
            <span className="attendance-present-pill">{t.totalPresent(presentCount)}</span>
          </div>
          <div className="attendance-table-scroll">
            <table className="attendance-table">
              <thead>
                <tr>
                  <th>{t.thEmployee}</th>
                  <th>{t.thIn}</th>
                  <th>{t.thOut}</th>
                  <th>{t.thHours}</th>
                  <th>{t.thStatus}</th>
                </tr>
              </thead>
              <tbody>
                {today.length === 0 ? (
                  <tr>
                    <td colSpan={5} className="attendance-today-empty">
                      {t.todayEmpty}
                    </td>
                  </tr>
                ) : (
                  today.map((row) => (
                    <tr key={row.employeeId}>
                      <td>{row.employeeName}</td>
                      <td>{row.firstIn === '' ? '—' : row.firstIn}</td>
                      <td>{row.lastOut === '' ? '—' : row.lastOut}</td>
                      <td>{formatAttendanceMinutes(language, row.minutes)}</td>
                      <td>
                        <span className={`attendance-status attendance-status--${row.present ? 'in' : 'out'}`}>
                          {row.present ? t.present : t.gone}
                        </span>
                      </td>
                    </tr>
                  ))
                )}
              </tbody>
            </table>
          </div>
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onClose}>
            {t.close}
          </button>
        </div>
      </div>
    </div>
  );
}
