// The point-of-sale view: the total band, the product area (top bar, search, categories,
// grid) and the side panel (cart, adjustments, payment, pay button, flash line). Props in,
// markup out, no calls.
import {
  BatteryFull,
  Camera,
  Cpu,
  Gamepad2,
  HardDrive,
  Laptop,
  type LucideIcon,
  Minus,
  Monitor,
  Plug,
  Plus,
  Smartphone,
  Trash2,
  Wrench,
  X,
} from 'lucide-react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { fillTemplate } from '../../i18n/fillTemplate';
import { type CategoryFilter, type ItemIcon, itemIcon, stockBadge } from './catalog';
import type { PointOfSale } from './usePointOfSale';

const ICONS: Record<ItemIcon, LucideIcon> = {
  phone: Smartphone,
  laptop: Laptop,
  monitor: Monitor,
  gamepad: Gamepad2,
  chip: Cpu,
  plug: Plug,
  wrench: Wrench,
  battery: BatteryFull,
  camera: Camera,
  drive: HardDrive,
};

export interface PosViewProps {
  pos: PointOfSale;
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  onClose: () => void;
}

const adjustmentText = (value: number) => (value === 0 ? '' : String(value));

export function PosView({ pos, strings: s, dir, formatDzd, onClose }: PosViewProps) {
  const { totals, cart } = pos;
  const latest = cart[0];
  const badgeText = (remaining: number) => {
    const badge = stockBadge(remaining);
    if (badge === 'out') return s.salesPosStockOut;
    return badge === 'low' ? fillTemplate(s.salesPosStockRemaining, { n: String(remaining) }) : s.salesPosStockIn;
  };
  const categories: [CategoryFilter, string][] = [
    ['all', s.salesPosCategoryAll],
    ['good', s.salesPosCategoryGoods],
    ['part', s.salesPosCategoryParts],
  ];
  const quantity = cart.reduce((sum, line) => sum + line.quantity, 0);
  const adjustmentRow = (kind: 'discount' | 'tax') => {
    const adjustment = kind === 'discount' ? pos.discount : pos.tax;
    const percent = adjustment.mode === 'percent';
    const label =
      kind === 'discount'
        ? percent
          ? s.salesPosDiscountPercentLabel
          : s.salesPosDiscountAmountLabel
        : percent
          ? s.salesPosTaxPercentLabel
          : s.salesPosTaxAmountLabel;
    return (
      <div className="sales-pos-adjust">
        <button type="button" className="sales-pos-mode-btn" data-kind={kind} onClick={() => pos.toggleMode(kind)}>
          {label}
        </button>
        <input
          type="number"
          aria-label={label}
          min={0}
          max={percent ? 100 : undefined}
          step={percent ? 0.01 : 1}
          placeholder="0"
          value={adjustmentText(adjustment.value)}
          onFocus={(e) => e.currentTarget.select()}
          onChange={(e) => pos.typeAdjustment(kind, e.target.value)}
        />
      </div>
    );
  };

  return (
    <div className="sales-pos" dir={dir}>
      <header className="sales-pos-legacy-header">
        <div className="sales-pos-legacy-total">
          <span className="sales-pos-legacy-label">{s.salesPosLegacyTotalLabel}</span>
          <span className="sales-pos-legacy-amount" dir="ltr" data-testid="pos-total">
            {formatDzd(totals.total).replace(/^DZD\s*/, '')}
          </span>
          <span className="sales-pos-legacy-currency">{s.salesPosCurrencyLabel}</span>
        </div>
        <div className="sales-pos-legacy-last">
          {latest === undefined ? (
            '—'
          ) : (
            <>
              <span className="sales-pos-legacy-item">{latest.item}</span>
              <span className="sales-pos-legacy-line" dir="ltr">
                {formatDzd(latest.quantity * latest.unitPrice)}
              </span>
            </>
          )}
        </div>
      </header>
      <div className="sales-pos-layout">
        <section className="sales-pos-products">
          <div className="sales-pos-topbar">
            <span className="sales-pos-brand-tag">{s.salesPosBrandTag}</span>
            <span className="sales-pos-brand-name">{s.salesPosBrandName}</span>
            <span className="sales-pos-clock" dir="ltr">
              {pos.clock.toLocaleTimeString()}
            </span>
            <span className="sales-pos-user">{s.salesPosUserLabel}</span>
            <button type="button" className="sales-pos-close" aria-label={s.salesCloseWindow} onClick={onClose}>
              <X size={18} aria-hidden />
            </button>
          </div>
          <div className="sales-pos-search">
            <label className="sales-pos-search-field">
              <span>{s.salesScanLabel}</span>
              <span className="sales-pos-search-row">
                <input
                  ref={pos.searchRef}
                  type="search"
                  value={pos.query}
                  placeholder={s.salesScanPlaceholder}
                  onChange={(e) => pos.setQuery(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter') {
                      e.preventDefault();
                      pos.lookUpField();
                    }
                  }}
                />
                <button type="button" className="sales-pos-scan-add" disabled={pos.query.trim() === ''} onClick={pos.lookUpField}>
                  {s.salesScanAdd}
                </button>
              </span>
            </label>
            <div className="sales-pos-categories" role="group">
              {categories.map(([id, label]) => (
                <button
                  key={id}
                  type="button"
                  aria-pressed={pos.category === id}
                  className={pos.category === id ? 'is-active' : undefined}
                  onClick={() => pos.setCategory(id)}
                >
                  {label}
                </button>
              ))}
            </div>
          </div>
          <div className="sales-pos-grid">
            {pos.grid.shown.length === 0 ? <p className="sales-pos-grid-empty">{s.salesPosSearchEmpty}</p> : null}
            {pos.grid.shown.map(({ item, remaining }) => {
              const Icon = ICONS[itemIcon(item)];
              return (
                <button
                  key={item.key}
                  type="button"
                  className="sales-pos-card"
                  disabled={remaining <= 0}
                  data-key={item.key}
                  onClick={() => pos.addItem(item)}
                >
                  <span className={`sales-pos-stock is-${stockBadge(remaining)}`}>{badgeText(remaining)}</span>
                  <Icon size={28} aria-hidden className="sales-pos-card-icon" />
                  <span className="sales-pos-card-label">{item.label}</span>
                  <span className="sales-pos-card-code">{item.barcode !== '' ? item.barcode : s.salesNoBarcode}</span>
                  <span className="sales-pos-card-price" dir="ltr">
                    {formatDzd(item.unitPrice)}
                  </span>
                </button>
              );
            })}
          </div>
          {pos.grid.more > 0 ? (
            <p className="sales-pos-more">{fillTemplate(s.salesPosMoreResults, { n: String(pos.grid.more) })}</p>
          ) : null}
        </section>
        <aside className="sales-pos-side" aria-label={s.salesCartTitle}>
          <div className="sales-pos-cart-head">
            <span>
              {s.salesPosOrderTitle} <span className="sales-pos-cart-count">({quantity})</span>
            </span>
            <button type="button" className="sales-pos-cart-clear" disabled={cart.length === 0} onClick={pos.clearCart}>
              {s.salesCartClear}
            </button>
          </div>
          <ul className="sales-pos-cart" aria-label={s.salesCartTitle}>
            {cart.length === 0 ? <li className="sales-pos-cart-empty">{s.salesCartEmpty}</li> : null}
            {cart.map((line) => (
              <li key={line.key} className="sales-pos-line" data-key={line.key}>
                <span className="sales-pos-line-item">{line.item}</span>
                <span className="sales-pos-line-code">{line.barcode !== '' ? line.barcode : s.salesNoBarcode}</span>
                <span className="sales-pos-line-qty">
                  <button type="button" aria-label={s.salesCartDecrease} onClick={() => pos.changeLine(line.key, -1)}>
                    <Minus size={14} aria-hidden />
                  </button>
                  <span className="sales-pos-line-count">{line.quantity}</span>
                  <button type="button" aria-label={s.salesCartIncrease} onClick={() => pos.changeLine(line.key, 1)}>
                    <Plus size={14} aria-hidden />
                  </button>
                </span>
                <span className="sales-pos-line-amount" dir="ltr">
                  {formatDzd(line.quantity * line.unitPrice)}
                </span>
                <button
                  type="button"
                  className="sales-pos-line-remove"
                  aria-label={s.salesCartRemove}
                  onClick={() => pos.changeLine(line.key, -line.quantity)}
                >
                  <Trash2 size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
          <div className="sales-pos-footer">
            <div className="sales-pos-row">
              <span>{s.salesPosSubtotal}</span>
              <span dir="ltr">{formatDzd(totals.subtotal)}</span>
            </div>
            {adjustmentRow('discount')}
            {adjustmentRow('tax')}
            <div className="sales-pos-row">
              <span>
                {pos.tax.mode === 'percent'
                  ? fillTemplate(s.salesPosTaxLineLabel, { rate: String(totals.taxRate) })
                  : s.salesPosTaxLineAmountLabel}
              </span>
              <span dir="ltr">{formatDzd(totals.tax)}</span>
            </div>
            <div className="sales-pos-row sales-pos-ttc">
              <span>{s.salesPosTotalTtcLabel}</span>
              <span dir="ltr">{formatDzd(totals.total)}</span>
            </div>
            {pos.balance !== null ? (
              <div className="sales-pos-row sales-pos-balance">
                <span>{s.salesPosCashRegisterBalance}</span>
                <span dir="ltr">{formatDzd(pos.balance)}</span>
              </div>
            ) : null}
            <div className="sales-pos-payment" role="group" aria-label={s.salesPaymentTitle}>
              <span>{s.salesPaymentTitle}</span>
              <span className="sales-pos-payment-choices">
                <button type="button" aria-pressed={!pos.credit} onClick={() => pos.choosePayment(false)}>
                  {s.salesPosCash}
                </button>
                <button type="button" aria-pressed={pos.credit} onClick={() => pos.choosePayment(true)}>
                  {s.salesPosCredit}
                </button>
              </span>
            </div>
            <label className="sales-pos-amount">
              <span>{pos.credit ? s.salesCreditPaidLabel : s.salesReceivedLabel}</span>
              <input type="text" inputMode="decimal" value={pos.amountText} onChange={(e) => pos.setAmountText(e.target.value)} />
            </label>
            {pos.credit ? (
              <div className={totals.debt > 0 ? 'sales-pos-row warn' : 'sales-pos-row'}>
                <span>{s.salesPosCreditRemaining}</span>
                <span dir="ltr">{formatDzd(totals.debt)}</span>
              </div>
            ) : (
              <>
                <div className={totals.rest > 0 ? 'sales-pos-row warn' : 'sales-pos-row'}>
                  <span>{s.salesPosLeft}</span>
                  <span dir="ltr">{formatDzd(totals.rest)}</span>
                </div>
                <div className="sales-pos-row">
                  <span>{s.salesPosChange}</span>
                  <span dir="ltr">{formatDzd(totals.change)}</span>
                </div>
              </>
            )}
            <button
              type="button"
              className={pos.credit ? 'sales-pos-pay-btn sales-pos-pay-btn--credit' : 'sales-pos-pay-btn'}
              disabled={cart.length === 0 || pos.committing}
              onClick={() => void pos.commit()}
            >
              {`(F2) ${pos.credit ? s.salesValidateCreditSale : s.salesValidateSale}`}
            </button>
            {pos.flash !== null ? (
              <p
                className={pos.flash.error ? 'sales-pos-scan-message is-error' : 'sales-pos-scan-message'}
                role={pos.flash.error ? 'alert' : 'status'}
              >
                {pos.flash.text}
              </p>
            ) : null}
          </div>
        </aside>
      </div>
    </div>
  );
}
