import { AppShell } from '../frame/AppShell';

/** The dashboard's frame: sidebar, header and the section panels. */
export function DashboardFrame() {
  return <AppShell />;
}
