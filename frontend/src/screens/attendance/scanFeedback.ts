// What one badge scan tells the operator: the same words in the clock-in dialog and in the
// page-wide toast. Each listener keeps its own memory of the last code, so that a scanner
// that repeats a code within a second costs one back-end call.
import { type AttendanceScanResult, employeeAttendanceScan, isRefusal } from '../../commands';
import type { ScanNotice, ScanNoticeKind } from '../../components/useBarcodeScanner';
import type { UiLanguage } from '../../i18n';
import { attendanceStrings, formatAttendanceMinutes } from './attendanceStrings';

/** A code handled again within this time is dropped. */
export const REPEAT_SCAN_MS = 1000;
/** How much of a failure's text the feedback shows. */
export const ERROR_TEXT_LIMIT = 160;

export type ScanFeedback = Omit<ScanNotice, 'id'>;
/** The tone to play after a scan, or null for silence. */
export type ScanTone = ScanNoticeKind | null;

export interface ScanOutcome {
  readonly feedback: ScanFeedback;
  readonly tone: ScanTone;
}

/** The feedback of a reply of `employee_attendance_scan`. */
export function scanReplyOutcome(language: UiLanguage, reply: AttendanceScanResult): ScanOutcome {
  const t = attendanceStrings[language];
  const hours = `${t.thHours}: ${formatAttendanceMinutes(language, reply.dayMinutes)}`;
  switch (reply.action) {
    case 'in':
      return { feedback: { kind: 'in', title: t.scanIn(reply.employeeName), sub: reply.atTime }, tone: 'in' };
    case 'out':
      return {
        feedback: { kind: 'out', title: t.scanOut(reply.employeeName), sub: `${reply.atTime} · ${hours}` },
        tone: 'out',
      };
    case 'done':
      return { feedback: { kind: 'ignored', title: t.scanDayDone(reply.employeeName), sub: hours }, tone: null };
    default:
      return { feedback: { kind: 'ignored', title: t.scanIgnored }, tone: null };
  }
}

function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

/** The feedback of a failed scan: an unknown badge, or any other failure with its text. */
export function scanFailureOutcome(language: UiLanguage, failure: unknown): ScanOutcome {
  const t = attendanceStrings[language];
  const text = failureText(failure);
  if (isRefusal(text, 'badgeUnknown')) return { feedback: { kind: 'unknown', title: t.scanUnknown }, tone: 'error' };
  return { feedback: { kind: 'error', title: t.scanError, sub: text.slice(0, ERROR_TEXT_LIMIT) }, tone: 'error' };
}

export interface BadgeScanHandler {
  /** Sends the code, unless it is empty or the same code was handled less than a second ago. */
  handle(code: string, language: UiLanguage): Promise<ScanOutcome | null>;
}

export function createBadgeScanHandler(
  scan: (code: string) => Promise<AttendanceScanResult> = employeeAttendanceScan,
  now: () => number = Date.now,
): BadgeScanHandler {
  let lastCode = '';
  let lastAt = Number.NEGATIVE_INFINITY;
  return {
    async handle(raw, language) {
      const code = raw.trim();
      if (code === '') return null;
      const at = now();
      if (code === lastCode && at - lastAt < REPEAT_SCAN_MS) return null;
      lastCode = code;
      lastAt = at;
      try {
        return scanReplyOutcome(language, await scan(code));
      } catch (failure) {
        return scanFailureOutcome(language, failure);
      }
    },
  };
}
