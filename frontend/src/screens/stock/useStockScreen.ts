// What the two stock screens (goods and parts) add to a list screen's state: the suppliers
// the list has shown, for the supplier filter. Each screen brings its loader, its form and
// its writes.
import { useEffect, useState } from 'react';
import {
  type ListScreenFrame,
  type ListScreenServices,
  type ListScreenSetup,
  listPageProps,
  useListScreen,
} from '../../components/listScreen';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { type SupplierChoices, withSeenSuppliers } from './seenSuppliers';

export interface StockRow {
  id: number;
  supplierId: number;
  supplierName: string;
}

export function useStockScreen<T extends StockRow, F, D>(
  props: ListScreenFrame,
  services: ListScreenServices,
  setup: ListScreenSetup<T, F, D>,
) {
  const screen = useListScreen(props, services, setup);
  const [suppliers, setSuppliers] = useState<SupplierChoices>(() => new Map());
  useEffect(() => setSuppliers((known) => withSeenSuppliers(known, screen.list.items)), [screen.list.items]);
  return { ...screen, suppliers };
}

export type StockScreenState<T extends StockRow, F, D> = ReturnType<typeof useStockScreen<T, F, D>>;

/** The list's properties from a screen's state (with its own edit) and the frame's. */
export function stockPageProps<T extends StockRow, F, D>(
  state: StockScreenState<T, F, D> & { openEdit: (row: T) => void },
  frame: { strings: DashboardStrings; dir: TextDirection; readOnly: boolean },
) {
  return { ...listPageProps(state, frame), suppliers: state.suppliers };
}
