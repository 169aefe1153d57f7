// The page-wide badge listener: a badge scanned on any screen records attendance and shows the
// toast, except while the clock-in dialog is open, which handles the scan itself.
import { useEffect, useMemo, useRef } from 'react';
import {
  isAttendanceDialogOpen,
  playScanBeep,
  publishScanNotice,
  useBarcodeScanner,
} from '../../components/useBarcodeScanner';
import type { UiLanguage } from '../../i18n';
import { createBadgeScanHandler } from './scanFeedback';

export function useGlobalBadgeScan(uiLanguage: UiLanguage): void {
  const handler = useMemo(() => createBadgeScanHandler(), []);
  const language = useRef(uiLanguage);
  useEffect(() => {
    language.current = uiLanguage;
  }, [uiLanguage]);
  useBarcodeScanner({
    active: true,
    acceptBadges: true,
    duringFrameDialogs: true,
    onScan: (code) => {
      if (isAttendanceDialogOpen()) return;
      void handler.handle(code, language.current).then((outcome) => {
        if (outcome === null) return;
        publishScanNotice(outcome.feedback);
        if (outcome.tone !== null) playScanBeep(outcome.tone);
      });
    },
  });
}
