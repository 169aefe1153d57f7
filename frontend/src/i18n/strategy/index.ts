// The strategy report page's own string tables, one per interface language: the page's
// texts and the texts of its recommendations.
import { isUiLanguage, type UiLanguage } from '../languages';
import { ar, type StrategyStrings } from './ar';
import { en } from './en';
import { es } from './es';
import { fr } from './fr';

export type { StrategyStrings } from './ar';
export type StrategyReportStrings = StrategyStrings['page'];
export type StrategyRecommendationTexts = StrategyStrings['recommendations'];

const tables: Readonly<Record<UiLanguage, StrategyStrings>> = { ar, fr, en, es };

/** The table of a language; a language without a table reads the French one. */
export function strategyStrings(language: string): StrategyStrings {
  return isUiLanguage(language) ? tables[language] : tables.fr;
}

/** The page's texts (`strategyReportStrings`) of a language, French for any other. */
export function strategyReportStrings(language: string): StrategyReportStrings {
  return strategyStrings(language).page;
}

export const strategyTables = tables;
