import { cleanup, render, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { StrategyReportDto } from '../../../commands/records';
import { formatDzd } from '../../../format/numberFormat';
import type { UiLanguage } from '../../../i18n';
import { strategyReportStrings } from '../../../i18n/strategy';
import { buildStrategyRecommendations } from './strategyRecommendations';
import { StrategyReportView } from './StrategyReportView';
import { quietReport } from './strategyTesting';

afterEach(cleanup);

const report = quietReport({
  repairsTotal: 8,
  repairsCompleted: 3,
  repairsCancelled: 1,
  repairsPending: 1,
  repairsOtherOpen: 3,
  topIssues: [
    { issue: 'شاشة مكسورة', count: 3 },
    { issue: 'Boutons ne répondent pas', count: 1 },
  ],
  topParts: [{ name: 'Batterie A52', quantity: 4 }],
  topProducts: [{ item: 'Coque', totalQuantity: 6, revenueDzd: 4800 }],
  mostProfitableRepair: { id: 41, client: 'Amine', device: 'Galaxy A52', issue: 'Écran cassé', status: 'تم التسليم', paidTotalDzd: 9000, priceDzd: 9500 },
  leastProfitableRepair: null,
  topEmployee: null,
});

const mount = (language: UiLanguage, snapshot: StrategyReportDto = report, totalReceivables?: number) =>
  render(
    <StrategyReportView
      snapshot={snapshot}
      lang={language}
      dir={language === 'ar' ? 'rtl' : 'ltr'}
      night={false}
      formatDzd={formatDzd}
      {...(totalReceivables === undefined ? {} : { totalReceivables })}
    />,
  ).container;

const section = (page: HTMLElement, name: string) => page.querySelector<HTMLElement>(`.strategy-section--${name}`)!;
const rowTexts = (table: HTMLElement) =>
  [...table.querySelectorAll('tbody tr')].map((row) => [...row.children].map((cell) => cell.textContent));

describe('StrategyReportView', () => {
  it('lays out a report in Arabic, right to left', () => {
    const page = mount('ar').querySelector<HTMLElement>('.strategy-report-page')!;
    const ar = strategyReportStrings('ar');
    expect(page.getAttribute('dir')).toBe('rtl');
    expect(page.querySelector('.strategy-report-page__meta')?.textContent).toBe('2026-03-14 09:30 · Tolvane');

    const cards = [...page.querySelectorAll('.strategy-kpi-card')].map((card) => [
      card.className,
      card.querySelector('.strategy-kpi-card__label')?.textContent,
      card.querySelector('.strategy-kpi-card__value')?.textContent,
    ]);
    expect(cards).toEqual([
      ['strategy-kpi-card strategy-kpi-card--blue', 'منتجات مباعة اليوم', '2'],
      ['strategy-kpi-card strategy-kpi-card--rose', 'إصلاحات اليوم', '1'],
      ['strategy-kpi-card strategy-kpi-card--green', 'إجمالي الإيرادات', formatDzd(125000)],
      ['strategy-kpi-card strategy-kpi-card--orange', 'إجمالي الديون', formatDzd(42000)],
    ]);

    expect(section(page, 'exec').querySelector('.strategy-section__banner')?.textContent).toBe('ملخص بالأرقام');
    expect(rowTexts(section(page, 'status'))).toEqual([
      [ar.repairsWord, '8'],
      ['ملغاة', '1'],
      ['منتهية', '3'],
      ['قيد الانتظار', '1'],
      ['حالة أخرى', '3'],
    ]);

    // The faults in the interface language, each with its share of the eight repairs.
    expect(rowTexts(section(page, 'issues'))).toEqual([
      ['#1', 'شاشة مكسورة', '3', '37.5%'],
      ['#2', 'ازرار لا تعمل', '1', '12.5%'],
    ]);
    const fills = [...section(page, 'issues').querySelectorAll<HTMLElement>('.strategy-pct-fill')].map((fill) => fill.style.width);
    expect(fills).toEqual(['37.5%', '12.5%']);

    expect(rowTexts(section(page, 'tech'))).toEqual([['لا توجد بيانات']]);
    expect(rowTexts(section(page, 'spot-worst'))).toEqual([['لا توجد بيانات']]);
    expect(rowTexts(section(page, 'spot-best'))).toEqual([
      [ar.id, '41'],
      [ar.client, 'Amine'],
      [ar.device, 'Galaxy A52'],
      [ar.issue, 'شاشة مكسورة'],
      [ar.status, 'تم التسليم'],
      [ar.paid, formatDzd(9000)],
      [ar.price, formatDzd(9500)],
    ]);
    expect(rowTexts(section(page, 'products'))).toEqual([['#1', 'Coque', '6', formatDzd(4800)]]);

    const deck = [...page.querySelectorAll('.strategy-rec-card')].map((card) => [
      card.className,
      card.querySelector('.strategy-rec-card__kind')?.textContent,
      card.querySelector('.strategy-rec-card__text')?.textContent,
    ]);
    const expected = buildStrategyRecommendations(report, 'ar');
    expect(deck.at(-1)?.[0]).toBe('strategy-rec-card strategy-rec-card--rhythm');
    expect(deck).toEqual(expected.map((card) => [`strategy-rec-card strategy-rec-card--${card.kind}`, expect.any(String), card.text]));
    expect(deck.at(-1)?.[1]).toBe('كل يوم');
  });

  it.each([
    ['the frame’s receivables, even 0', 0, formatDzd(0)],
    ['the frame’s receivables', 61000, formatDzd(61000)],
    ['the report’s debts when the frame passes none', undefined, formatDzd(42000)],
  ])('shows on the total-debts card %s', (_, receivables, shown) => {
    const page = mount('fr', report, receivables);
    expect(page.querySelector('.strategy-kpi-card--orange .strategy-kpi-card__value')?.textContent).toBe(shown);
  });

  it('reads every text from the Spanish table, and shows empty lists with the empty row', () => {
    const page = mount('es', quietReport({ repairsTotal: 0, topIssues: [], topParts: [], topProducts: [] }));
    const es = strategyReportStrings('es');
    expect(within(section(page, 'recs')).getByText(es.recs)).toBeTruthy();
    for (const [name, columns] of [['issues', '4'], ['parts', '3'], ['products', '4']] as const) {
      const empty = section(page, name).querySelector('.strategy-table-empty')!;
      expect([empty.textContent, empty.getAttribute('colspan')]).toEqual([es.noTableData, columns]);
    }
    expect([...page.querySelectorAll('.strategy-rec-card')].map((card) => card.className)).toEqual([
      'strategy-rec-card strategy-rec-card--general',
    ]);
  });

  it('never widens the share bar past its track', () => {
    const page = mount('fr', quietReport({ repairsTotal: 2, topIssues: [{ issue: 'Écran cassé', count: 3 }] }));
    expect(section(page, 'issues').querySelector<HTMLElement>('.strategy-pct-fill')?.style.width).toBe('100%');
    expect(section(page, 'issues').querySelector('.strategy-pct-label')?.textContent).toBe('150%');
  });
});
