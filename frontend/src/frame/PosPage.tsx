import { useEffect } from 'react';
import { ActionTooltip } from '../components';
import type { TextDirection } from '../i18n';
import { emit, invoke } from '../ipc';
import { onCloseRequested } from '../ipc/closeRequests';
import { canEditSection } from '../session';
import { POS_WINDOW_READY_EVENT, usePosSession } from './posHandover';
import { EmptySection } from './SectionPanel';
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
 * its window's close requests by hiding the window.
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
}

/**
 * The page in the point-of-sale window: the sales register's dedicated form in a bare frame,
 * read-only unless the operator handed over by the dashboard may edit `salesRegister`.
 */
export function PosPage({ dir }: PosPageProps) {
  const session = usePosSession();
  const readOnly = session === null || !canEditSection(session.permissions, 'salesRegister');
  usePosWindowLifecycle();
  return (
    <>
      <ActionTooltip />
      <div className="sales-window-shell sales-window-shell--bare" dir={dir} data-read-only={readOnly ? 'true' : 'false'}>
        <EmptySection section="salesRegister" />
      </div>
    </>
  );
}
