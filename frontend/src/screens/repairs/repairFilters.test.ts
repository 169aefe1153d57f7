import { describe, expect, it } from 'vitest';
import type { RepairStats } from '../../commands/records';
import { formatDzd } from '../../format/numberFormat';
import { dashboardStrings } from '../../i18n';
import { activeAdvancedCount, defaultRepairFilters, repairStatCards, statCardSource } from './repairFilters';

const fr = dashboardStrings.fr;
const stats = (change: Partial<RepairStats> = {}): RepairStats => ({
  repairStatTotal: 1234,
  repairStatWeek: 5,
  repairProcessing: 0,
  repairReadyTotal: 3,
  repairReadyToday: 1,
  todayIncomeDzd: 250,
  yesterdayIncomeDzd: 200,
  ...change,
});

describe('the source of the stat cards', () => {
  const own = stats({ repairStatTotal: 7 });
  const rollups = stats({ repairStatTotal: 99 });
  const searched = { ...defaultRepairFilters, search: 'amine' };
  it.each([
    ['its own statistics when it has them', own, defaultRepairFilters, rollups, own],
    ['its own statistics under a filter', own, searched, rollups, own],
    ['the roll-ups while the filters are at their defaults', null, defaultRepairFilters, rollups, rollups],
    ['nothing under a filter before its statistics came', null, searched, rollups, null],
    ['nothing before the first roll-ups', null, defaultRepairFilters, null, null],
  ])('is %s', (_, mine, filters, held, expected) => {
    expect(statCardSource(mine, filters, held)).toBe(expected);
  });
});

describe('the stat cards', () => {
  it('draws the four cards in order with their trends', () => {
    expect(repairStatCards(stats(), fr, formatDzd).map(({ label, value, trend }) => [label, value, trend])).toEqual([
      ['Total reparations', '1\u202F234', '+5 cette semaine'],
      ['En cours', '0', 'Aucune reparation en cours'],
      ['Pret a retirer', '3', '1 aujourd’hui'],
      ['CA du jour', 'DZD 250', '+25% vs veille'],
    ]);
  });

  it.each([
    [{ todayIncomeDzd: 250, yesterdayIncomeDzd: 0 }, 'Premier encaissement du jour'],
    [{ todayIncomeDzd: 0, yesterdayIncomeDzd: 0 }, 'Aucun encaissement aujourd’hui'],
    [{ todayIncomeDzd: 0, yesterdayIncomeDzd: 250 }, '\u2212100% vs veille'],
    [{ todayIncomeDzd: 200, yesterdayIncomeDzd: 150 }, '+33,3% vs veille'],
    [{ todayIncomeDzd: 300, yesterdayIncomeDzd: 300 }, 'Comme veille'],
  ])('writes the income trend of %j', (change, trend) => {
    expect(repairStatCards(stats(change), fr, formatDzd)[3]?.trend).toBe(trend);
  });

  it('shows a busy workshop and zero for figures that are missing', () => {
    const cards = repairStatCards({ repairProcessing: 2 }, fr, formatDzd);
    expect(cards.map((card) => card.value)).toEqual(['0', '2', '0', 'DZD 0']);
    expect(cards[1]?.trend).toBe('Atelier actif');
  });

  it('holds the four places with a dash and a blank trend while no figure is known', () => {
    expect(repairStatCards(null, fr, formatDzd).map(({ key, label, value, trend }) => [key, label, value, trend])).toEqual([
      ['total', 'Total reparations', '—', '\u00a0'],
      ['processing', 'En cours', '—', '\u00a0'],
      ['ready', 'Pret a retirer', '—', '\u00a0'],
      ['income', 'CA du jour', '—', '\u00a0'],
    ]);
  });

  it('counts the advanced filters that are set', () => {
    expect(activeAdvancedCount(defaultRepairFilters)).toBe(0);
    expect(activeAdvancedCount({ ...defaultRepairFilters, search: 'x', device: 'A52', minPrice: '100' })).toBe(2);
  });
});
