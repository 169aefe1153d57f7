import { useEffect, useMemo } from 'react';
import { ActionTooltip } from '../components';
import { formatDzd } from '../format/numberFormat';
import { getDashboardStrings, type TextDirection, type UiLanguage } from '../i18n';
import { emit, invoke } from '../ipc';
import { onCloseRequested } from '../ipc/closeRequests';
import { canEditSection } from '../session';
import { announceSalesChanged, PointOfSaleScreen, salesHost } from '../screens/sales';
import { POS_WINDOW_READY_EVENT, usePosSession } from './posHandover';
import { closeDedicatedPosWindow } from './posWindow';
import './PosPage.css';

function nextFrame(step: () => void): () => void {
  if (typeof requestAnimationFrame === 'function') {
    const id = requestAnimationFrame(step);
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(step, 16);
  return () => clearTimeout(id);
}

/**
 * The window steps of the point-of-sale page: two frames after mounting (a hidden window paints
 * none, so this waits for its first showing) it asks to maximize, show and focus its own window,
 * every failure ending the steps silently; it reports once that it has mounted; and it handles
 * its window's close requests by hiding the window, telling the dashboard first.
 */
function usePosWindowLifecycle(): void {
  useEffect(() => {
    let mounted = true;
    let cancelFrame = nextFrame(() => {
      cancelFrame = nextFrame(() => {
        void (async () => {
          try {
            await invoke('plugin:window|maximize', {});
            if (!mounted) return;
            await invoke('plugin:window|show', {});
            await invoke('plugin:window|set_focus', {});
          } catch {
            // Refused or failed: the window stays as it is.
          }
        })();
      });
    });
    return () => {
      mounted = false;
      cancelFrame();
    };
  }, []);

  useEffect(() => {
    emit(POS_WINDOW_READY_EVENT, {}).catch(() => {});
  }, []);

  useEffect(() => {
    let mounted = true;
    let release: (() => Promise<void>) | undefined;
    onCloseRequested(() => {
      // Hidden, the window lets the dashboard catch up with the sales made in it.
      announceSalesChanged();
      invoke('plugin:window|hide', {}).catch(() => {});
    }).then(
      (giveBack) => {
        if (mounted) release = giveBack;
        else giveBack().catch(() => {});
      },
      () => {
        // Without the registration a close request closes the window as any other.
      },
    );
    return () => {
      mounted = false;
      release?.().catch(() => {});
    };
  }, []);
}

export interface PosPageProps {
  dir: TextDirection;
  language: UiLanguage;
  /** Raised at each reload of the window's workspace. */
  workspaceVersion: number;
  onWorkspaceRefresh: () => Promise<void>;
}

/**
 * The page in the point-of-sale window: the point of sale in a bare frame. The operator handed
 * over by the dashboard is marked read-only unless he may edit `salesRegister` (the dashboard
 * opens the window only for those who may).
 */
export function PosPage({ dir, language, workspaceVersion, onWorkspaceRefresh }: PosPageProps) {
  const session = usePosSession();
  const readOnly = session === null || !canEditSection(session.permissions, 'salesRegister');
  usePosWindowLifecycle();
  const host = useMemo(() => salesHost(() => {}, onWorkspaceRefresh), [onWorkspaceRefresh]);
  return (
    <>
      <ActionTooltip />
      <div className="sales-window-shell sales-window-shell--bare" dir={dir} data-read-only={readOnly ? 'true' : 'false'}>
        <PointOfSaleScreen
          strings={getDashboardStrings(language)}
          language={language}
          dir={dir}
          formatDzd={formatDzd}
          workspaceVersion={workspaceVersion}
          host={host}
          onClose={() => void closeDedicatedPosWindow()}
        />
      </div>
    </>
  );
}
