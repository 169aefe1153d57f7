import type { SectionId } from '../../frame/sectionIds';
import type { ar } from './ar';

/** One language table of the dashboard page; the Arabic table gives the shape. */
export type DashboardStrings = typeof ar;

/** The sections of the dashboard frame: the sidebar names each of them (checked in `frame/ar.ts`). */
export type DashboardSectionId = SectionId;

/** What the header's title and subtitle can stand for: a section, or the strategy report. */
export type DashboardHeaderKey = keyof DashboardStrings['frameSectionTitle'];
