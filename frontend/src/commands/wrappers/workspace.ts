// Workspace snapshot, home figures and reports, the shop profile and the remembered suggestion lists.
import type { UiLanguage } from '../../i18n/languages';
import { callCommand } from '../callCommand';
import type { StoreProfileDto } from '../records';

export const dbWorkspaceLoad = () => callCommand('db_workspace_load');

export const dashboardRollupsLoad = () => callCommand('dashboard_rollups_load');

export const homePeriodCashStatsLoad = (dateFrom: string, dateTo: string) =>
  callCommand('home_period_cash_stats_load', { dateFrom, dateTo });

/** The strategy report, its texts in the interface language. */
export const strategyReportSnapshot = (lang: UiLanguage) => callCommand('strategy_report_snapshot', { lang });

export const notificationsSnapshot = () => callCommand('notifications_snapshot');

export const storeProfileGet = () => callCommand('store_profile_get');

/** Saves the shop profile; the reply is the profile as stored, its logo read back. */
export const storeProfileSave = (profile: StoreProfileDto) => callCommand('store_profile_save', { profile });

/** Every suggestion list the back end holds, by list name. */
export const uiSuggestionsGet = () => callCommand('ui_suggestions_get');

/** Replaces the back end's copy of one suggestion list. */
export const uiSuggestionsSet = (key: string, items: string[]) => callCommand('ui_suggestions_set', { key, items });
