// A stock screen's list: the list frame with the supplier filter after the screen's own.
// Props in, markup out, no calls.
import { type ListFrameTexts, ListFrameView, type ListFrameViewProps, type ListPageProps } from '../../components/listScreen';
import { type SupplierChoices, supplierOptions } from './seenSuppliers';

/** The words of one stock screen's list. */
export interface StockListTexts extends ListFrameTexts {
  filterSupplier: string;
  filterAnySupplier: string;
}

/** What the screen's container hands on to the list unchanged. */
export interface StockPageProps<T extends { id: number }> extends ListPageProps<T> {
  suppliers: SupplierChoices;
}

export interface StockListViewProps<T extends { id: number }> extends StockPageProps<T>, Omit<ListFrameViewProps<T>, 'texts'> {
  texts: StockListTexts;
  supplierId: number;
  onSupplier: (id: number) => void;
}

export function StockListView<T extends { id: number }>({ suppliers, supplierId, onSupplier, ownFilters, ...props }: StockListViewProps<T>) {
  const { texts } = props;
  return (
    <ListFrameView
      {...props}
      ownFilters={
        <>
          {ownFilters}
          <label className="list-filter">
            <span className="list-filter-label">{texts.filterSupplier}</span>
            <select value={supplierId} onChange={(e) => onSupplier(Number(e.target.value))}>
              <option value={0}>{texts.filterAnySupplier}</option>
              {supplierOptions(suppliers).map(([id, name]) => (
                <option key={id} value={id}>
                  {name}
                </option>
              ))}
            </select>
          </label>
        </>
      }
    />
  );
}
