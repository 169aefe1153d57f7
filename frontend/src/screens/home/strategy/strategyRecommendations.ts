// The advice cards at the end of the strategy report: ten fixed rules test ratios of the
// report against thresholds, each rule that holds writes one card in the operator's language
// with the report's figures filled in, and a daily-habit card always closes the deck. Pure:
// the same report and language always give the same list.
import type { StrategyReportDto } from '../../../commands/records';
import { fillTemplate } from '../../../i18n';
import { type StrategyRecommendationTexts, strategyReportStrings, strategyStrings } from '../../../i18n/strategy';
import { formatInteger, roundHalfUp } from '../../../format/numberFormat';

export type RecommendationKind = 'cash' | 'ops' | 'catalog' | 'growth' | 'rhythm' | 'strength' | 'general';

export interface StrategyRecommendation {
  kind: RecommendationKind;
  text: string;
}

/** The most cards the rules may give; the daily-habit card comes after them. */
export const MAX_RULE_CARDS = 5;

export interface StrategyMetrics {
  cancelRate: number;
  completionRate: number;
  recRatio: number;
  topShare: number;
  salesShare: number;
  /** Null when nothing was quoted. */
  colRatio: number | null;
  empShare: number;
  salesMix: number;
}

/** Ratios over a small sum of floats: 0.145 × 100 reads 14.499…, which must round to 15. */
const steady = (x: number) => Number(x.toPrecision(12));

/** A ratio as a whole percentage, halves up, without grouping. */
export function strategyPercent(ratio: number): string {
  return String(roundHalfUp(steady(ratio * 100)));
}

/** An amount rounded to whole dinars with the French grouping. */
export function strategyWholeNumber(amount: number): string {
  return formatInteger(amount);
}

/** The share of sales in sales plus repair collections, as a whole percentage. */
export function salesMixPercent(report: StrategyReportDto): number {
  const sum = report.salesTotalRevenueDzd + report.totalCollectedRepairPaymentsDzd;
  return sum > 0 ? roundHalfUp(steady((report.salesTotalRevenueDzd / sum) * 100)) : 0;
}

/** The ratios the rules test; only meaningful for a report with repairs. */
export function strategyMetrics(report: StrategyReportDto): StrategyMetrics {
  const total = report.repairsTotal;
  const collected = report.totalCollectedRepairPaymentsDzd;
  const receivables = report.receivablesOutstandingDzd;
  const topIssue = report.topIssues[0];
  return {
    cancelRate: report.repairsCancelled / total,
    completionRate: report.repairsCompleted / total,
    recRatio: collected > 0 ? receivables / collected : receivables > 0 ? 99 : 0,
    topShare: topIssue === undefined ? 0 : topIssue.count / total,
    salesShare: collected > 0 ? report.salesTotalRevenueDzd / collected : 0,
    colRatio: report.totalQuotedPriceDzd > 0 ? collected / report.totalQuotedPriceDzd : null,
    empShare: report.topEmployee === null ? 0 : report.topEmployee.repairsCount / total,
    salesMix: salesMixPercent(report),
  };
}

const arabicSingular: Readonly<Record<string, string>> = {
  منتهية: 'إصلاح واحد منتهٍ',
  مسجّلة: 'إصلاح واحد مسجّل',
  'قيد الانتظار': 'إصلاح واحد قيد الانتظار',
};
const arabicDual: Readonly<Record<string, string>> = {
  منتهية: 'إصلاحان منتهيان',
  مسجّلة: 'إصلاحان مسجّلان',
  'قيد الانتظار': 'إصلاحان قيد الانتظار',
};

/** An Arabic count of repairs with its qualifying word, in the singular, the dual or with the number. */
export function arabicRepairCount(n: number, word: string): string {
  if (n === 1) return arabicSingular[word] ?? 'إصلاح واحد ملغى';
  if (n === 2) return arabicDual[word] ?? 'إصلاحان ملغيان';
  return `${n} إصلاحات ${word}`;
}

/** The label of a kind in the page's table; an unknown kind reads as the general one. */
export function recommendationKindLabel(language: string, kind: string): string {
  const page = strategyReportStrings(language);
  const labels: Readonly<Record<string, string>> = {
    cash: page.recKindCash,
    ops: page.recKindOps,
    catalog: page.recKindCatalog,
    growth: page.recKindGrowth,
    rhythm: page.recKindRhythm,
    strength: page.recKindStrength,
    general: page.recKindGeneral,
  };
  return Object.hasOwn(labels, kind) ? (labels[kind] ?? page.recKindGeneral) : page.recKindGeneral;
}

type TextKey = Exclude<keyof StrategyRecommendationTexts, 'issueClause'>;

interface Rule {
  kind: RecommendationKind;
  /** The variant's text when the rule holds, else null. */
  pick: (report: StrategyReportDto, m: StrategyMetrics) => TextKey | null;
}

// The rules in their order; the first five that hold are shown.
const rules: readonly Rule[] = [
  {
    kind: 'strength',
    pick: (r, m) =>
      m.completionRate >= 0.4 && m.cancelRate <= 0.1 && r.repairsTotal >= 6
        ? m.completionRate >= 0.6 ? 'rule1A' : 'rule1B'
        : null,
  },
  {
    kind: 'growth',
    pick: (r, m) =>
      m.salesShare >= 0.18 && r.salesTotalRevenueDzd > 0
        ? m.salesMix >= 70 ? 'rule2A' : m.salesMix >= 40 ? 'rule2B' : 'rule2C'
        : null,
  },
  {
    kind: 'cash',
    pick: (r, m) => (m.recRatio > 0.22 && r.receivablesOutstandingDzd > 25000 ? (m.recRatio > 0.45 ? 'rule3A' : 'rule3B') : null),
  },
  {
    kind: 'cash',
    pick: (r, m) =>
      r.totalQuotedPriceDzd > 4000 && m.colRatio !== null && m.colRatio < 0.58 ? (m.colRatio < 0.45 ? 'rule4A' : 'rule4B') : null,
  },
  { kind: 'ops', pick: (_, m) => (m.cancelRate > 0.12 ? (m.cancelRate > 0.25 ? 'rule5A' : 'rule5B') : null) },
  {
    kind: 'ops',
    pick: (r) =>
      r.repairsPending > r.repairsCompleted * 0.55 ? (r.repairsPending > r.repairsCompleted * 1.5 ? 'rule6A' : 'rule6B') : null,
  },
  {
    kind: 'ops',
    pick: (r, m) =>
      r.topEmployee !== null && m.empShare >= 0.36 && r.repairsTotal >= 8 ? (m.empShare >= 0.55 ? 'rule7A' : 'rule7B') : null,
  },
  {
    kind: 'catalog',
    pick: (r, m) => (m.topShare > 0.28 && r.topIssues.length > 0 ? (m.topShare > 0.45 ? 'rule8A' : 'rule8B') : null),
  },
  {
    kind: 'catalog',
    pick: (r) => {
      const part = r.topParts[0];
      return part !== undefined && part.quantity >= 3 && r.repairsTotal >= 5 ? (part.quantity >= 8 ? 'rule9A' : 'rule9B') : null;
    },
  },
  {
    kind: 'growth',
    pick: (r, m) => (m.salesShare < 0.06 && r.salesTotalRevenueDzd < r.totalCollectedRepairPaymentsDzd * 0.08 ? 'rule10' : null),
  },
];

/** Pending per completed repair with one decimal and a point, "∞" when none is completed. */
function pendingRatio(report: StrategyReportDto): string {
  if (report.repairsCompleted === 0) return '∞';
  return (roundHalfUp(steady((report.repairsPending / report.repairsCompleted) * 10)) / 10).toFixed(1);
}

function placeholderValues(report: StrategyReportDto, m: StrategyMetrics, texts: StrategyRecommendationTexts) {
  const topIssue = report.topIssues[0];
  const topPart = report.topParts[0];
  const employee = report.topEmployee;
  const count = (n: number) => String(n);
  const values: Record<string, string> = {
    total: count(report.repairsTotal),
    completed: count(report.repairsCompleted),
    cancelled: count(report.repairsCancelled),
    pending: count(report.repairsPending),
    clients: count(report.uniqueClientsCount),
    completionPct: strategyPercent(m.completionRate),
    cancelPct: strategyPercent(m.cancelRate),
    recPct: strategyPercent(m.recRatio),
    colPct: strategyPercent(m.colRatio ?? 0),
    empPct: strategyPercent(m.empShare),
    topPct: strategyPercent(m.topShare),
    salesMix: String(m.salesMix),
    salesRevenue: strategyWholeNumber(report.salesTotalRevenueDzd),
    collected: strategyWholeNumber(report.totalCollectedRepairPaymentsDzd),
    receivables: strategyWholeNumber(report.receivablesOutstandingDzd),
    quoted: strategyWholeNumber(report.totalQuotedPriceDzd),
    salesPlusCollected: strategyWholeNumber(report.salesTotalRevenueDzd + report.totalCollectedRepairPaymentsDzd),
    ratio: pendingRatio(report),
    employee: employee?.name ?? '',
    employeeRepairs: count(employee?.repairsCount ?? 0),
    issue: topIssue?.issue ?? '',
    issueCount: count(topIssue?.count ?? 0),
    part: topPart?.name ?? '',
    partQty: count(topPart?.quantity ?? 0),
    completedPhrase: arabicRepairCount(report.repairsCompleted, 'منتهية'),
    totalPhrase: arabicRepairCount(report.repairsTotal, 'مسجّلة'),
    cancelledPhrase: arabicRepairCount(report.repairsCancelled, 'ملغاة'),
    pendingPhrase: arabicRepairCount(report.repairsPending, 'قيد الانتظار'),
    employeeRepairsPhrase: arabicRepairCount(employee?.repairsCount ?? 0, 'مسجّلة'),
  };
  values.issueClause = topIssue === undefined ? '' : fillTemplate(texts.issueClause, { issue: topIssue.issue });
  return values;
}

/** The advice deck of a report in a language (French for any language without texts). */
export function buildStrategyRecommendations(report: StrategyReportDto, language: string): StrategyRecommendation[] {
  const texts = strategyStrings(language).recommendations;
  if (report.repairsTotal === 0) return [{ kind: 'general', text: texts.noRepairs }];
  const metrics = strategyMetrics(report);
  const values = placeholderValues(report, metrics, texts);
  const cards: StrategyRecommendation[] = [];
  for (const rule of rules) {
    if (cards.length === MAX_RULE_CARDS) break;
    const key = rule.pick(report, metrics);
    if (key !== null) cards.push({ kind: rule.kind, text: fillTemplate(texts[key], values) });
  }
  cards.push({ kind: 'rhythm', text: fillTemplate(texts.rhythm, values) });
  return cards;
}
