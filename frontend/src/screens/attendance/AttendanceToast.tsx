// The short notice of a badge scan made outside the clock-in dialog: the latest one only,
// gone four seconds after it came.
import { CircleCheck, LogIn, LogOut, TriangleAlert } from 'lucide-react';
import { useEffect, useState } from 'react';
import { type ScanNotice, subscribeScanNotices } from '../../components/useBarcodeScanner';
import type { UiLanguage } from '../../i18n';
import { useGlobalBadgeScan } from './useGlobalBadgeScan';
import './attendance.css';

export const TOAST_SHOWN_MS = 4000;

function ToastIcon({ kind }: { kind: ScanNotice['kind'] }) {
  const size = 22;
  if (kind === 'in') return <LogIn size={size} aria-hidden />;
  if (kind === 'out') return <LogOut size={size} aria-hidden />;
  if (kind === 'ignored') return <CircleCheck size={size} aria-hidden />;
  return <TriangleAlert size={size} aria-hidden />;
}

export function AttendanceToast() {
  const [notice, setNotice] = useState<ScanNotice | null>(null);
  useEffect(() => subscribeScanNotices(setNotice), []);
  useEffect(() => {
    if (notice === null) return undefined;
    const timer = window.setTimeout(() => setNotice(null), TOAST_SHOWN_MS);
    return () => window.clearTimeout(timer);
  }, [notice]);

  return (
    <div className="attendance-toast-layer" role="status" aria-live="polite">
      {notice !== null && (
        <div key={notice.id} className={`attendance-toast attendance-toast--${notice.kind}`}>
          <span className="attendance-toast-icon">
            <ToastIcon kind={notice.kind} />
          </span>
          <span className="attendance-toast-text">
            <strong className="attendance-toast-title">{notice.title}</strong>
            {notice.sub !== undefined && notice.sub !== '' && <span className="attendance-toast-sub">{notice.sub}</span>}
          </span>
        </div>
      )}
    </div>
  );
}

/** The listener and its toast, mounted once per window by the frame. */
export function GlobalBadgeListener({ uiLanguage }: { uiLanguage: UiLanguage }) {
  useGlobalBadgeScan(uiLanguage);
  return <AttendanceToast />;
}
