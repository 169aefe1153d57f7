import type { ar } from './ar';

/** One language table of the dashboard page; the Arabic table gives the shape. */
export type DashboardStrings = typeof ar;

/** The sections of the dashboard frame, as the sidebar names them. */
export type DashboardSectionId = keyof DashboardStrings['sidebar'];

/** What the header's title and subtitle can stand for: a section, or the strategy report. */
export type DashboardHeaderKey = keyof DashboardStrings['sectionTitle'];
