// The sales register list: the filters, one line per ticket line (credit lines marked and
// their totals shown negative), the range line and the pages. Props in, markup out, no calls.
import { Trash2 } from 'lucide-react';
import type { SaleRowDto } from '../../commands/records';
import { Pagination } from '../../components';
import { ListSearchFilter } from '../../components/listScreen';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { creditAmountText, rangeLine, type RegisterFilters } from './register';
import { REGISTER_SEARCH_MS } from './useSalesRegister';

export interface RegisterViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  filters: RegisterFilters;
  onFilter: <K extends keyof RegisterFilters>(key: K, value: RegisterFilters[K]) => void;
  items: readonly SaleRowDto[];
  page: number;
  pageCount: number;
  totalCount: number;
  onPage: (page: number) => void;
  onDelete: (id: number) => void;
  error: string;
}

export function RegisterView(props: RegisterViewProps) {
  const { strings: s, dir, formatDzd, readOnly, filters, onFilter, items } = props;
  const pages = Math.max(1, Math.ceil(props.totalCount / 25));
  const page = Math.min(Math.max(1, props.page), pages);
  const columns = readOnly ? 7 : 8;
  return (
    <section className="sales-register" dir={dir}>
      <div className="sales-register-filters">
        <ListSearchFilter
          label={s.salesSearch}
          placeholder={s.salesSearchPh}
          value={filters.search}
          settleMs={REGISTER_SEARCH_MS}
          onSearch={(text) => onFilter('search', text)}
        />
        <label className="list-filter">
          <span className="list-filter-label">{s.salesDateFrom}</span>
          <input type="date" value={filters.dateFrom} onChange={(e) => onFilter('dateFrom', e.target.value)} />
        </label>
        <label className="list-filter">
          <span className="list-filter-label">{s.salesDateTo}</span>
          <input type="date" value={filters.dateTo} onChange={(e) => onFilter('dateTo', e.target.value)} />
        </label>
        <label className="list-filter">
          <span className="list-filter-label">{s.salesMinTotal}</span>
          <input
            type="text"
            inputMode="decimal"
            placeholder={s.salesMinTotalPh}
            value={filters.minTotal}
            onChange={(e) => onFilter('minTotal', e.target.value)}
          />
        </label>
      </div>
      {props.error !== '' ? (
        <p className="list-error" role="alert" dir="auto">
          {props.error}
        </p>
      ) : null}
      <div className="list-table-wrap">
        <table className="list-table sales-register-table" aria-label={s.salesTableAria}>
          <thead>
            <tr>
              <th>{s.salesThId}</th>
              <th>{s.salesThSale}</th>
              <th>{s.salesThQty}</th>
              <th>{s.salesThUnit}</th>
              <th>{s.salesThTotal}</th>
              <th>{s.salesThCustomer}</th>
              <th>{s.salesThDate}</th>
              {readOnly ? null : <th>{s.salesThActions}</th>}
            </tr>
          </thead>
          <tbody>
            {items.length === 0 ? (
              <tr>
                <td colSpan={columns} className="sales-register-empty">
                  {s.salesEmpty}
                </td>
              </tr>
            ) : null}
            {items.map((row) => {
              const customer = (row.customerName ?? '').trim();
              const money = row.isCredit ? 'sales-register-credit-money' : undefined;
              return (
                <tr key={row.id} className={row.isCredit ? 'sales-register-row--credit' : undefined} data-id={row.id}>
                  <td>{row.id}</td>
                  <td>
                    {row.item}
                    {row.isCredit ? <span className="sales-register-debt-badge">{s.salesRegisterDebtBadge}</span> : null}
                  </td>
                  <td>{row.quantity}</td>
                  <td className={money} dir="ltr">
                    {formatDzd(row.unitPrice)}
                  </td>
                  <td className={money} dir="ltr" title={row.isCredit ? s.salesRegisterCreditAmountHint : undefined}>
                    {row.isCredit ? creditAmountText(formatDzd, row.total) : formatDzd(row.total)}
                  </td>
                  <td title={customer !== '' ? (row.customerPhone ?? '').trim() : undefined}>
                    {customer !== '' ? customer : s.salesNoCustomer}
                  </td>
                  <td>{row.date}</td>
                  {readOnly ? null : (
                    <td>
                      <button
                        type="button"
                        className="sales-register-delete"
                        aria-label={s.salesAriaDelete}
                        onClick={() => props.onDelete(row.id)}
                      >
                        <Trash2 size={16} aria-hidden />
                      </button>
                    </td>
                  )}
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      <nav className="table-pagination" aria-label={s.salesPaginationAria}>
        <span>{rangeLine(s.salesPaginationLine, page, props.totalCount)}</span>
        <Pagination
          currentPage={page}
          totalPages={pages}
          onPageChange={props.onPage}
          prevLabel={s.salesPrev}
          nextLabel={s.salesNext}
          dir={dir}
        />
      </nav>
    </section>
  );
}
