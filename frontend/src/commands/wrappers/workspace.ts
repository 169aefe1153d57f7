// Workspace snapshot, home figures and reports.
import type { UiLanguage } from '../../i18n/languages';
import { callCommand } from '../callCommand';

export const dbWorkspaceLoad = () => callCommand('db_workspace_load');

export const dashboardRollupsLoad = () => callCommand('dashboard_rollups_load');

export const homePeriodCashStatsLoad = (dateFrom: string, dateTo: string) =>
  callCommand('home_period_cash_stats_load', { dateFrom, dateTo });

/** The strategy report, its texts in the interface language. */
export const strategyReportSnapshot = (lang: UiLanguage) => callCommand('strategy_report_snapshot', { lang });

export const notificationsSnapshot = () => callCommand('notifications_snapshot');
