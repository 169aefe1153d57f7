// The confirmation of a committed ticket: its number and moment, its lines and amounts, the
// optional customer (found among the shop's customers or typed), the print button and the
// new-sale button. Props in, markup out, no calls.
import { CustomerPicker, type CustomerSearch } from '../../components';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { fillTemplate } from '../../i18n/fillTemplate';
import type { TicketSummary } from './cart';

export interface ConfirmSaleDialogProps {
  summary: TicketSummary;
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  customerName: string;
  customerPhone: string;
  onCustomerName: (name: string) => void;
  onCustomerPhone: (phone: string) => void;
  searchCustomers: CustomerSearch;
  onPrint: () => void;
  onNewSale: () => void;
  onClose: () => void;
}

export function ConfirmSaleDialog(props: ConfirmSaleDialogProps) {
  const { summary, strings: s, dir, formatDzd } = props;
  const row = (label: string, amount: string, className = 'sales-confirm-row') => (
    <div className={className}>
      <span>{label}</span>
      <span dir="ltr">{amount}</span>
    </div>
  );
  return (
    <div className="rm-overlay">
      <div className="rm-modal sales-confirm" role="dialog" aria-modal="true" aria-label={s.salesConfirmSaleAria} dir={dir}>
        <div className="rm-header">
          <h2>{s.salesConfirmSaleTitle}</h2>
          <button type="button" className="rm-close" aria-label={s.salesCloseAria} onClick={props.onClose}>
            ×
          </button>
        </div>
        <div className="rm-body">
          <p className="sales-confirm-ticket">
            {`${s.salesConfirmTicketLabel} ${summary.ticketNumber} - ${summary.dateTimeLabel}`}
          </p>
          {summary.isCreditSale ? <span className="sales-confirm-debt-tag">{s.salesConfirmDebtTagLabel}</span> : null}
          <fieldset className="sales-confirm-customer">
            <legend>{s.salesConfirmCustomerSectionTitle}</legend>
            <CustomerPicker
              search={props.searchCustomers}
              dir={dir}
              placeholder={s.salesDebtCustomerSearchPlaceholder}
              emptyText={s.salesDebtCustomerSearchEmpty}
              onPick={(customer) => {
                props.onCustomerName(customer.name.trim());
                props.onCustomerPhone(customer.phone.trim());
              }}
            />
            <div className="sales-confirm-customer-fields">
              <label>
                <span>{s.salesDebtCustomerNameLabel}</span>
                <input type="text" value={props.customerName} onChange={(e) => props.onCustomerName(e.target.value)} />
              </label>
              <label>
                <span>{s.salesDebtCustomerPhoneLabel}</span>
                <input type="tel" value={props.customerPhone} onChange={(e) => props.onCustomerPhone(e.target.value)} />
              </label>
            </div>
          </fieldset>
          <div className="sales-confirm-lines">
            {summary.lines.map((line) => (
              <div key={line.key}>{row(`${line.item} x${line.quantity}`, formatDzd(line.lineTotal))}</div>
            ))}
          </div>
          {row(s.salesConfirmSubtotalLabel, formatDzd(summary.subtotal))}
          {row(
            summary.discountMode === 'percent'
              ? fillTemplate(s.salesConfirmDiscountLabel, { percent: String(summary.discountPercent) })
              : s.salesConfirmDiscountAmountLabel,
            `-${formatDzd(summary.discountAmount)}`,
          )}
          {row(
            summary.taxMode === 'percent'
              ? fillTemplate(s.salesConfirmTaxLabel, { rate: String(summary.taxRate) })
              : s.salesConfirmTaxAmountLabel,
            formatDzd(summary.taxAmount),
          )}
          {summary.isCreditSale && summary.creditPaidAmount > 0
            ? row(s.salesConfirmCreditPaidLabel, formatDzd(summary.creditPaidAmount))
            : null}
          {summary.isCreditSale
            ? row(s.salesConfirmTotalDebtLabel, formatDzd(summary.creditRemainingAmount), 'sales-confirm-row sales-confirm-total')
            : row(s.salesConfirmTotalPaidLabel, formatDzd(summary.total), 'sales-confirm-row sales-confirm-total')}
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={props.onPrint}>
            {s.salesConfirmPrintLabel}
          </button>
          <button type="button" className="rm-btn rm-btn-add" onClick={props.onNewSale}>
            {s.salesConfirmNewSaleLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
