import { DashboardErrorBoundary } from './DashboardErrorBoundary';
import { DashboardFrame } from './DashboardFrame';

/** What the dashboard page mounts: its frame, under the boundary that catches render errors. */
export function DashboardRoot() {
  return (
    <DashboardErrorBoundary>
      <DashboardFrame />
    </DashboardErrorBoundary>
  );
}
