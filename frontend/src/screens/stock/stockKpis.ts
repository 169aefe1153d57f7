// The stock figures that the frame's roll-ups carry for the goods and the parts screens
// (`stockKpis`): whole-shop counts, loaded with the workspace and after each change of
// section. While the frame holds no roll-ups (before its first load) there are none, and the
// screens show a dash rather than a zero nobody counted; a field the held roll-ups lack
// counts as 0.
import type { DashboardRollupsDto } from '../../commands/records';
import { rollupFigure as figure } from '../../components/listScreen';

export interface PartsStockKpis {
  totalProducts: number;
  totalQuantity: number;
  stockValueBuy: number;
}

export interface GoodsStockKpis extends PartsStockKpis {
  lowOrOut: number;
}

export function goodsStockKpis(rollups: Partial<DashboardRollupsDto> | null): GoodsStockKpis | null {
  if (rollups === null) return null;
  return {
    totalProducts: figure(rollups.goodsTotalProducts),
    totalQuantity: figure(rollups.goodsTotalQuantity),
    stockValueBuy: figure(rollups.goodsStockValueBuy),
    lowOrOut: figure(rollups.goodsLowOrOut),
  };
}

export function partsStockKpis(rollups: Partial<DashboardRollupsDto> | null): PartsStockKpis | null {
  if (rollups === null) return null;
  return {
    totalProducts: figure(rollups.partsTotalProducts),
    totalQuantity: figure(rollups.partsTotalQuantity),
    stockValueBuy: figure(rollups.partsStockValueBuy),
  };
}
