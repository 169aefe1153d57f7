// The spare-parts screen as drawn: the stock list with the parts' figures and columns, its
// filters the search and the supplier alone. Props in, markup out.
import { Boxes, Coins, PackageSearch } from 'lucide-react';
import type { PartItemDto } from '../../commands/records';
import { formatInteger } from '../../format/numberFormat';
import type { PartsStockKpis } from '../stock/stockKpis';
import { StockListView, type StockPageProps } from '../stock/StockListView';
import { stockListTexts } from '../stock/stockListTexts';
import { hasPartsFilters, NO_PART_VALUE, partCode, type PartsFilters } from './partForm';

export interface PartsViewProps extends StockPageProps<PartItemDto> {
  formatDzd: (amount: number) => string;
  /** The roll-ups' figures of the whole stock; null while the frame holds none (a dash on each card). */
  kpis: PartsStockKpis | null;
  filters: PartsFilters;
  onFilter: <K extends keyof PartsFilters>(key: K, value: PartsFilters[K]) => void;
}

/** A figure not known yet. */
const UNKNOWN = '—';

/** A stored "-" or an empty text shows as a dash. */
const shown = (text: string) => (text.trim() === '' || text.trim() === NO_PART_VALUE ? '—' : text);

export function PartsView(props: PartsViewProps) {
  const { formatDzd, kpis, filters, onFilter, ...list } = props;
  const { strings } = list;
  const cells = (part: PartItemDto) => (
    <>
      <td>
        <bdi className="list-name">{part.name}</bdi>
      </td>
      <td>
        <bdi>{shown(part.compatibleWith)}</bdi>
      </td>
      <td>
        <bdi>{shown(part.type)}</bdi>
      </td>
      <td>
        <bdi>{shown(part.location)}</bdi>
      </td>
      <td className="list-num">
        <span className={part.quantity <= 0 ? 'list-status list-status--danger' : undefined}>{formatInteger(part.quantity)}</span>
      </td>
      <td className="list-num">{formatDzd(part.buyPrice)}</td>
      <td className="list-num">{formatDzd(part.sellPrice)}</td>
      <td>
        <bdi className="list-code">{partCode(part)}</bdi>
      </td>
      <td>
        <bdi>{shown(part.supplierName)}</bdi>
      </td>
    </>
  );
  return (
    <StockListView
      {...list}
      screenClass="parts-screen"
      texts={stockListTexts(strings, 'parts', strings.frameSectionTitle.parts, [
        strings.partsColName,
        strings.partsColCompatible,
        strings.partsColType,
        strings.partsColLocation,
        strings.partsColQuantity,
        strings.partsColBuy,
        strings.partsColSell,
        strings.partsColCode,
        strings.partsColSupplier,
      ])}
      figures={[
        { key: 'totalProducts', label: strings.partsKpiProducts, value: kpis === null ? UNKNOWN : formatInteger(kpis.totalProducts), icon: PackageSearch },
        { key: 'totalQuantity', label: strings.partsKpiQuantity, value: kpis === null ? UNKNOWN : formatInteger(kpis.totalQuantity), icon: Boxes },
        { key: 'stockValueBuy', label: strings.partsKpiValue, value: kpis === null ? UNKNOWN : formatDzd(kpis.stockValueBuy), icon: Coins },
      ]}
      filtered={hasPartsFilters(filters)}
      search={filters.search}
      onSearch={(text) => onFilter('search', text)}
      supplierId={filters.supplierId}
      onSupplier={(id) => onFilter('supplierId', id)}
      cells={cells}
    />
  );
}
