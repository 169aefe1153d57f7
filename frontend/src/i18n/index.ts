// Interface languages: the station's language, the string tables, the filling of their
// placeholders and the display of the words the database stores.

export { defaultUiLanguage, isUiLanguage, textDirection, uiLanguages } from './languages';
export type { TextDirection, UiLanguage } from './languages';
export {
  applyUiLanguageToDocument,
  followStoredUiLanguage,
  readUiLanguage,
  saveUiLanguage,
  uiLanguageStorageKey,
} from './languageStore';
export type { DocumentLanguageOptions } from './languageStore';
export { UiLanguageContext, useStationUiLanguage, useUiLanguage } from './UiLanguageContext';
export type { StationUiLanguageOptions } from './UiLanguageContext';
export { fillTemplate } from './fillTemplate';
export type { TemplateValues } from './fillTemplate';
export { homeTrendTexts, repairIncomeTrendTexts, trendText } from './trend';
export type { HomeLabelSuffix, HomeTrendMeasure, TrendTexts } from './trend';
export { builtInDefaultPin, dashboardStrings, getDashboardStrings } from './dashboard';
export type { DashboardHeaderKey, DashboardSectionId, DashboardStrings } from './dashboard';
export { getStartStrings, startLanguageChoices, startStrings } from './start/startStrings';
export type { StartStrings } from './start/startStrings';
export {
  allChoiceWord,
  cashBuiltinCategories,
  cashCategoryLabel,
  cashCategoryVariants,
  cashMoneyIn,
  cashMoneyOut,
  debtStatusLabel,
  debtStatusWords,
  debtTypeLabel,
  debtTypeWords,
  goodsCategoryFromText,
  goodsCategoryLabel,
  goodsStatusLabel,
  goodsStatusWords,
  isCashBuiltinCategory,
  lateRepairWord,
  repairStatusLabel,
  repairStatusWords,
} from './storedWords';
