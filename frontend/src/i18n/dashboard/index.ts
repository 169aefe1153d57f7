import type { UiLanguage } from '../languages';
import { ar } from './ar';
import { en } from './en';
import { es } from './es';
import { fr } from './fr';
import type { DashboardStrings } from './types';

/** The main string table of the dashboard page: the frame's texts and those it hosts. */
export const dashboardStrings: Readonly<Record<UiLanguage, DashboardStrings>> = { ar, fr, en, es };

/** The language table of `dashboardStrings` for a language. */
export function getDashboardStrings(language: UiLanguage): DashboardStrings {
  return dashboardStrings[language];
}

export { builtInDefaultPin } from './defaultPin';
export type { DashboardHeaderKey, DashboardSectionId, DashboardStrings } from './types';
