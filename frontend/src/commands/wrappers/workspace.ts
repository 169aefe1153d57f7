// Workspace snapshot, home figures and reports, the shop profile and the remembered suggestion lists.
import type { UiLanguage } from '../../i18n/languages';
import { callCommand } from '../callCommand';

export const dbWorkspaceLoad = () => callCommand('db_workspace_load');

export const dashboardRollupsLoad = () => callCommand('dashboard_rollups_load');

export const homePeriodCashStatsLoad = (dateFrom: string, dateTo: string) =>
  callCommand('home_period_cash_stats_load', { dateFrom, dateTo });

/** The strategy report, its texts in the interface language. */
export const strategyReportSnapshot = (lang: UiLanguage) => callCommand('strategy_report_snapshot', { lang });

export const notificationsSnapshot = () => callCommand('notifications_snapshot');

export const storeProfileGet = () => callCommand('store_profile_get');

/** Every suggestion list the back end holds, by list name. */
export const uiSuggestionsGet = () => callCommand('ui_suggestions_get');

/** Replaces the back end's copy of one suggestion list. */
export const uiSuggestionsSet = (key: string, items: string[]) => callCommand('ui_suggestions_set', { key, items });
