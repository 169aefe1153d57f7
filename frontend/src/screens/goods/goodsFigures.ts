// The four goods figures above the list, as goods_stats gives them for the list's filters:
// each with its trend against the goods on hand 30 days before, written with its sign and
// one decimal. Until goods_stats has answered (or when it fails) the unfiltered list shows
// the frame's roll-up figures of the whole stock (`stockKpis`), without trend; with no
// figure known the cards keep their place with a dash.
import type { GoodsStats } from '../../commands/records';
import { formatInteger, signedPercent } from '../../format/numberFormat';
import type { DashboardStrings } from '../../i18n';
import type { GoodsStockKpis } from '../stock/stockKpis';

export type GoodsFigureKey = 'totalProducts' | 'totalQuantity' | 'stockValueBuy' | 'lowOrOut';

export interface GoodsFigureText {
  key: GoodsFigureKey;
  label: string;
  value: string;
  /** The signed trend in percent, or null while no figure is known. */
  trend: string | null;
  /** Goods are low or out of stock. */
  warn: boolean;
}

const UNKNOWN_FIGURE = '—';

/**
 * The four cards in order, from the figures of the current filters, else from the roll-ups'
 * figures when given (null for both while none is known).
 */
export function goodsFigureTexts(
  stats: GoodsStats | null,
  strings: DashboardStrings,
  formatDzd: (amount: number) => string,
  stockKpis: GoodsStockKpis | null = null,
): GoodsFigureText[] {
  const cards: [GoodsFigureKey, string, (s: GoodsStats) => string, (s: GoodsStats) => number][] = [
    ['totalProducts', strings.goodsKpiProducts, (s) => formatInteger(s.totalProducts), (s) => s.totalTrendPct],
    ['totalQuantity', strings.goodsKpiQuantity, (s) => formatInteger(s.totalQuantity), (s) => s.qtyTrendPct],
    ['stockValueBuy', strings.goodsKpiValue, (s) => formatDzd(s.stockValueBuy), (s) => s.valueTrendPct],
    ['lowOrOut', strings.goodsKpiLowOrOut, (s) => formatInteger(s.lowOrOut), (s) => s.riskTrendPct],
  ];
  return cards.map(([key, label, value, trend]) => {
    if (stats !== null) {
      return { key, label, value: value(stats), trend: signedPercent(trend(stats)), warn: key === 'lowOrOut' && stats.lowOrOut > 0 };
    }
    if (stockKpis !== null) {
      const shown = key === 'stockValueBuy' ? formatDzd(stockKpis.stockValueBuy) : formatInteger(stockKpis[key]);
      return { key, label, value: shown, trend: null, warn: key === 'lowOrOut' && stockKpis.lowOrOut > 0 };
    }
    return { key, label, value: UNKNOWN_FIGURE, trend: null, warn: false };
  });
}
