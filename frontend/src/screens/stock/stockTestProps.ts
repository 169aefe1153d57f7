// What the stock screens' tests hand a screen in place of the frame: the screen's properties
// for one section, with the roll-ups that carry the stock figures.
import type { DashboardRollupsDto } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { screenTestProps } from '../../frame/screenPropsTesting';
import type { SectionId } from '../../frame/sectionIds';
import { emptyWorkspace } from '../../frame/workspace';
import type { UiLanguage } from '../../i18n';

export type StockRollups = Pick<
  DashboardRollupsDto,
  | 'goodsTotalProducts'
  | 'goodsTotalQuantity'
  | 'goodsStockValueBuy'
  | 'goodsLowOrOut'
  | 'goodsCategories'
  | 'partsTotalProducts'
  | 'partsTotalQuantity'
  | 'partsStockValueBuy'
>;

export const stockRollups: StockRollups = {
  goodsTotalProducts: 1234,
  goodsTotalQuantity: 5678,
  goodsStockValueBuy: 1500000.4,
  goodsLowOrOut: 7,
  goodsCategories: ['هاتف', '  ساعة ذكية ', 'هواتف'],
  partsTotalProducts: 42,
  partsTotalQuantity: 310,
  partsStockValueBuy: 98000,
};

export function stockScreenProps(
  section: SectionId,
  language: UiLanguage,
  change: Partial<ScreenProps> = {},
  rollups: StockRollups | null = stockRollups,
): ScreenProps {
  // The screens read only the stock fields of the roll-ups.
  const workspace = { ...emptyWorkspace(), rollups: rollups as DashboardRollupsDto | null };
  return screenTestProps(section, language, { workspace, ...change });
}
