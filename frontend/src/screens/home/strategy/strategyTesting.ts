// Reports for the tests of the strategy page and its recommendations.
import type { StrategyReportDto } from '../../../commands/records';

/**
 * Ten repairs on which no recommendation rule holds: 3 done, 1 cancelled, 1 waiting, 100 000
 * collected on 150 000 quoted, 10 000 still owed and 10 000 of sales; the changes come on top.
 */
export function quietReport(change: Partial<StrategyReportDto> = {}): StrategyReportDto {
  return {
    generatedAt: '2026-03-14 09:30',
    lang: 'fr',
    repairsTotal: 10,
    repairsCancelled: 1,
    repairsCompleted: 3,
    repairsPending: 1,
    repairsOtherOpen: 5,
    repairsNonCancelled: 9,
    totalQuotedPriceDzd: 150000,
    totalCollectedRepairPaymentsDzd: 100000,
    uniqueClientsCount: 7,
    receivablesOutstandingDzd: 10000,
    salesRegisterLineCount: 12,
    salesTotalUnitsSold: 20,
    salesTotalRevenueDzd: 10000,
    salesUnitsToday: 2,
    repairsToday: 1,
    totalAppRevenueDzd: 125000,
    totalDebtsOutstandingDzd: 42000,
    avgCollectedPerActiveRepairDzd: 11111.11,
    mostProfitableRepair: null,
    leastProfitableRepair: null,
    topIssues: [{ issue: 'Écran cassé', count: 2 }],
    topParts: [{ name: 'Batterie', quantity: 2 }],
    topProducts: [],
    topEmployee: { name: 'Karim', repairsCount: 3, paidTotalDzd: 30000 },
    ...change,
  };
}
