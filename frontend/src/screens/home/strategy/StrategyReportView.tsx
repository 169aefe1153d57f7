// The strategy report page: a one-page workshop summary of the report the frame holds, with
// its headline cards, figures, rankings and advice deck. It only displays: no input, no
// button and no command of its own.
import {
  BadgeDollarSign,
  BriefcaseBusiness,
  CalendarDays,
  CircleAlert,
  Lightbulb,
  type LucideIcon,
  Package,
  Sparkles,
  TrendingUp,
  Users,
  Wallet,
  Wrench,
} from 'lucide-react';
import { useMemo } from 'react';
import type { StrategyReportDto } from '../../../commands/records';
import { formatInteger } from '../../../format/numberFormat';
import type { TextDirection, UiLanguage } from '../../../i18n';
import { strategyReportStrings } from '../../../i18n/strategy';
import { issueLabel } from '../../../suggestions/catalogues';
import { buildStrategyRecommendations, recommendationKindLabel } from './strategyRecommendations';
import {
  MetricTable,
  RankedTable,
  repairSharePercent,
  ShareCell,
  StrategyEmptyRow,
  StrategyRepairTable,
  StrategySection,
} from './StrategyTables';
import './strategy.css';

export interface StrategyReportViewProps {
  snapshot: StrategyReportDto;
  lang: UiLanguage;
  dir: TextDirection;
  night: boolean;
  formatDzd: (amount: number) => string;
  /** Shown on the total-debts card in place of the report's own debts figure. */
  totalReceivables?: number;
}

const kindIcons: Readonly<Record<string, LucideIcon>> = {
  cash: Wallet,
  ops: Wrench,
  catalog: Package,
  growth: TrendingUp,
  rhythm: CalendarDays,
  strength: Sparkles,
};

interface KpiCard {
  key: string;
  accent: 'blue' | 'rose' | 'green' | 'orange';
  icon: LucideIcon;
  label: string;
  value: string;
  hint: string;
}

export function StrategyReportView(props: StrategyReportViewProps) {
  const { snapshot: report, lang, formatDzd, totalReceivables } = props;
  const strings = strategyReportStrings(lang);

  const cards = useMemo<KpiCard[]>(
    () => [
      { key: 'products', accent: 'blue', icon: Package, label: strings.kpiProductsToday, value: formatInteger(report.salesUnitsToday), hint: strings.kpiProductsTodayHint },
      { key: 'repairs', accent: 'rose', icon: Wrench, label: strings.kpiRepairsToday, value: formatInteger(report.repairsToday), hint: strings.kpiRepairsTodayHint },
      { key: 'revenue', accent: 'green', icon: BadgeDollarSign, label: strings.kpiTotalRevenue, value: formatDzd(report.totalAppRevenueDzd), hint: strings.kpiTotalRevenueHint },
      {
        key: 'debts',
        accent: 'orange',
        icon: Wallet,
        label: strings.kpiTotalDebts,
        value: formatDzd(totalReceivables ?? report.totalDebtsOutstandingDzd),
        hint: strings.kpiTotalDebtsHint,
      },
    ],
    [strings, report, formatDzd, totalReceivables],
  );
  const recommendations = useMemo(() => buildStrategyRecommendations(report, lang), [report, lang]);
  const employee = report.topEmployee;

  const className = props.night ? 'strategy-report-page strategy-report-page--night' : 'strategy-report-page';
  return (
    <div className={className} dir={props.dir}>
      <p className="strategy-report-page__meta">
        {report.generatedAt} · {strings.subtitleSuffix}
      </p>

      <div className="strategy-kpi-grid">
        {cards.map((card) => {
          const Icon = card.icon;
          return (
            <article key={card.key} className={`strategy-kpi-card strategy-kpi-card--${card.accent}`}>
              <div className="strategy-kpi-card__head">
                <span className="strategy-kpi-card__label">{card.label}</span>
                <Icon size={22} aria-hidden="true" />
              </div>
              <div className="strategy-kpi-card__value">{card.value}</div>
              <div className="strategy-kpi-card__hint">{card.hint}</div>
            </article>
          );
        })}
      </div>

      <div className="strategy-layout">
        <div className="strategy-layout__main">
          <StrategySection name="exec" banner={strings.exec} icon={Sparkles}>
            <MetricTable
              head={[strings.lblMetric, strings.lblValue]}
              rows={[
                { label: strings.repairsWord, value: report.repairsTotal },
                { label: strings.clients, value: report.uniqueClientsCount },
                { label: strings.totalPaidRepairsLabel, value: formatDzd(report.totalCollectedRepairPaymentsDzd), positive: true },
                { label: strings.totalQuotedLabel, value: formatDzd(report.totalQuotedPriceDzd) },
                { label: strings.avgPerRepairLabel, value: formatDzd(report.avgCollectedPerActiveRepairDzd) },
                { label: strings.salesLinesLabel, value: report.salesRegisterLineCount },
                { label: strings.salesQtyLabel, value: report.salesTotalUnitsSold },
                { label: strings.salesRevLabel, value: formatDzd(report.salesTotalRevenueDzd), positive: true },
              ]}
            />
          </StrategySection>

          <StrategySection name="status" banner={strings.repairs} icon={Wrench}>
            <MetricTable
              head={[strings.lblMetric, strings.lblValue]}
              rows={[
                { label: strings.repairsWord, value: report.repairsTotal },
                { label: strings.stCancelled, value: report.repairsCancelled },
                { label: strings.stDone, value: report.repairsCompleted },
                { label: strings.stWait, value: report.repairsPending },
                { label: strings.stOther, value: report.repairsOtherOpen },
              ]}
            />
          </StrategySection>

          <StrategySection name="tech" banner={strings.tech} icon={Users}>
            {employee === null ? (
              <table className="strategy-table">
                <tbody>
                  <StrategyEmptyRow columns={2} text={strings.noTableData} />
                </tbody>
              </table>
            ) : (
              <MetricTable
                rows={[
                  { label: strings.employee, value: employee.name },
                  { label: strings.repairsWord, value: employee.repairsCount },
                  { label: strings.paid, value: formatDzd(employee.paidTotalDzd), positive: true },
                ]}
              />
            )}
          </StrategySection>

          <div className="strategy-spotlight-row">
            {(
              [
                ['spot-best', strings.best, Sparkles, report.mostProfitableRepair],
                ['spot-worst', strings.worst, Wrench, report.leastProfitableRepair],
              ] as const
            ).map(([name, banner, icon, repair]) => (
              <StrategySection key={name} name={name} banner={banner} icon={icon}>
                {repair === null ? (
                  <table className="strategy-table">
                    <tbody>
                      <StrategyEmptyRow columns={2} text={strings.noTableData} />
                    </tbody>
                  </table>
                ) : (
                  <StrategyRepairTable repair={repair} strings={strings} language={lang} formatDzd={formatDzd} />
                )}
              </StrategySection>
            ))}
          </div>
        </div>

        <div className="strategy-layout__side">
          <StrategySection name="issues" banner={strings.topFaults} icon={Sparkles}>
            <RankedTable
              name="issues"
              headers={[strings.rank, strings.issue, strings.count, strings.colPct]}
              emptyText={strings.noTableData}
              rows={report.topIssues.map((entry) => [
                issueLabel(entry.issue, lang),
                entry.count,
                <ShareCell key="share" share={repairSharePercent(entry.count, report.repairsTotal)} />,
              ])}
            />
          </StrategySection>
          <StrategySection name="parts" banner={strings.topParts} icon={BriefcaseBusiness}>
            <RankedTable
              name="parts"
              badge="amber"
              headers={[strings.rank, strings.part, strings.qty]}
              emptyText={strings.noTableData}
              rows={report.topParts.map((entry) => [entry.name, entry.quantity])}
            />
          </StrategySection>
          <StrategySection name="products" banner={strings.topProducts} icon={BadgeDollarSign}>
            <RankedTable
              name="products"
              badge="blue"
              headers={[strings.rank, strings.product, strings.qty, strings.revenue]}
              emptyText={strings.noTableData}
              rows={report.topProducts.map((entry) => [
                entry.item,
                entry.totalQuantity,
                <span key="revenue" className="strategy-num strategy-num--pos">
                  {formatDzd(entry.revenueDzd)}
                </span>,
              ])}
            />
          </StrategySection>
        </div>
      </div>

      <StrategySection name="recs" banner={strings.recs} icon={Lightbulb} extraClass="strategy-section--full strategy-section--recs-deck">
        <div className="strategy-rec-deck">
          {recommendations.map((card, index) => {
            const Icon = kindIcons[card.kind] ?? CircleAlert;
            return (
              <article key={index} className={`strategy-rec-card strategy-rec-card--${card.kind}`}>
                <span className="strategy-rec-card__rail" aria-hidden="true" />
                <div className="strategy-rec-card__head">
                  <Icon size={22} aria-hidden="true" />
                  <span className="strategy-rec-card__kind">{recommendationKindLabel(lang, card.kind)}</span>
                </div>
                <p className="strategy-rec-card__text">{card.text}</p>
              </article>
            );
          })}
        </div>
      </StrategySection>
    </div>
  );
}
