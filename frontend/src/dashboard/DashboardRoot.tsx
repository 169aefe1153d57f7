import { useLayoutEffect, useRef } from 'react';
import { DashboardErrorBoundary } from './DashboardErrorBoundary';
import { DashboardFrame } from './DashboardFrame';
import { reportFirstPaint } from './firstPaint';

/**
 * What the dashboard page mounts: its frame, under the boundary that catches render errors.
 * Once mounted (the frame, or the boundary's error screen) the window may be shown; reported
 * as soon as it has rendered, so that the shell takes the frame that paints it. `onMounted`
 * runs right after that report.
 */
export function DashboardRoot({ onMounted }: { onMounted?: (() => void) | undefined }) {
  const mounted = useRef(onMounted);
  useLayoutEffect(() => {
    reportFirstPaint();
    mounted.current?.();
  }, []);
  return (
    <DashboardErrorBoundary>
      <DashboardFrame />
    </DashboardErrorBoundary>
  );
}
