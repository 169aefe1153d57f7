import { useLayoutEffect } from 'react';
import { DashboardErrorBoundary } from './DashboardErrorBoundary';
import { DashboardFrame } from './DashboardFrame';
import { reportFirstPaint } from './firstPaint';

/**
 * What the dashboard page mounts: its frame, under the boundary that catches render errors.
 * Once mounted (the frame, or the boundary's error screen) the window may be shown; reported
 * as soon as it has rendered, so that the shell takes the frame that paints it.
 */
export function DashboardRoot() {
  useLayoutEffect(() => {
    reportFirstPaint();
  }, []);
  return (
    <DashboardErrorBoundary>
      <DashboardFrame />
    </DashboardErrorBoundary>
  );
}
