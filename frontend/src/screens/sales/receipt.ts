// The sale ticket printed on the 80 mm roll: one HTML page, every text in it escaped.
import type { TextDirection, UiLanguage } from '../../i18n';
import { fillTemplate } from '../../i18n/fillTemplate';
import { escapeHtml } from '../../output/escapeHtml';
import type { TicketSummary } from './cart';

export interface ReceiptTexts {
  salesPrintSaleVoucherTitle: string;
  salesPrintSaleVoucherArTitle: string;
  salesPrintCloseLabel: string;
  salesConfirmPrintLabel: string;
  salesPrintDebtTagLabel: string;
  salesPrintLineItemLabel: string;
  salesPrintLineAmountLabel: string;
  salesPrintNoItemsLabel: string;
  salesPrintSubtotalLabel: string;
  salesPrintDiscountLabel: string;
  salesPrintDiscountAmountLabel: string;
  salesPrintTaxLabel: string;
  salesPrintTaxAmountLabel: string;
  salesPrintCreditPaidLabel: string;
  salesPrintTotalPaidLabel: string;
  salesConfirmTotalDebtLabel: string;
  salesPrintThanksLabel: string;
}

export interface ReceiptInput {
  summary: TicketSummary;
  texts: ReceiptTexts;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  /** The shop's logo or name, already an HTML fragment of escaped texts. */
  brandBlock: string;
  /** The ticket number drawn as an SVG barcode, or null to print it as text. */
  barcodeSvg: string | null;
}

const STYLE = `
* { box-sizing: border-box; }
body { margin: 0; background: #fff; color: #111; }
.toolbar { display: flex; gap: 8px; align-items: center; justify-content: space-between; padding: 8px 12px; background: #f1f5f9; font-family: Cairo, Tahoma, Arial, sans-serif; }
.sheet { width: 72mm; margin: 0 auto; padding: 6mm 4mm 8mm; font-family: Cairo, Tahoma, Arial, sans-serif; font-size: 15px; line-height: 1.35; }
.band { height: 22mm; }
.title { text-align: center; font-weight: 700; font-size: 20px; white-space: nowrap; }
.brand { text-align: center; font-size: 24px; font-weight: 800; margin: 4px 0; }
.brand-logo-wrap { text-align: center; margin: 4px 0; }
.brand-logo { max-width: 60mm; max-height: 24mm; }
.when { text-align: center; }
.debt-tag { display: block; width: fit-content; margin: 6px auto; padding: 2px 10px; border: 2px solid #8b4513; color: #8b4513; font-size: 18px; font-weight: 900; }
.code { text-align: center; margin-top: 4px; }
.code svg { width: 62mm; height: 12mm; }
.number { text-align: center; font-weight: 700; }
hr { border: 0; border-top: 1px solid #111; margin: 6px 0; }
hr.dashed { border-top-style: dashed; }
.row { display: flex; justify-content: space-between; gap: 8px; }
.amount { flex: none; direction: ltr; unicode-bidi: isolate; white-space: nowrap; }
.total { font-size: 18px; font-weight: 800; }
.thanks { text-align: center; font-weight: 700; }
@media print {
  @page { size: 80mm 210mm; margin: 0; }
  html, body { width: 80mm; margin: 0; }
  .toolbar { display: none; }
  .sheet { width: 72mm; margin: 0; }
}
`;

export function receiptHtml({ summary, texts, language, dir, formatDzd, brandBlock, barcodeSvg }: ReceiptInput): string {
  const e = escapeHtml;
  const money = (amount: number) => `<span class="amount">${e(formatDzd(amount))}</span>`;
  const row = (label: string, value: string, cls = 'row') => `<div class="${cls}"><span>${e(label)}</span>${value}</div>`;
  const lines =
    summary.lines.length === 0
      ? row(`${texts.salesPrintNoItemsLabel}:`, '<span>-</span>')
      : summary.lines
          .map(
            (line) =>
              `<div class="row"><span>${e(`${texts.salesPrintLineItemLabel}: `)}<bdi>${e(line.item)}</bdi>${e(` × ${line.quantity}`)}</span></div>` +
              row(`${texts.salesPrintLineAmountLabel}:`, money(line.lineTotal)) +
              '<hr class="dashed" />',
          )
          .join('');
  const discountLabel =
    summary.discountMode === 'percent'
      ? fillTemplate(texts.salesPrintDiscountLabel, { percent: String(summary.discountPercent) })
      : texts.salesPrintDiscountAmountLabel;
  const taxLabel =
    summary.taxMode === 'percent' ? fillTemplate(texts.salesPrintTaxLabel, { rate: String(summary.taxRate) }) : texts.salesPrintTaxAmountLabel;
  const downPayment =
    summary.isCreditSale && summary.creditPaidAmount > 0 ? row(texts.salesPrintCreditPaidLabel, money(summary.creditPaidAmount)) : '';
  const totalRow = summary.isCreditSale
    ? row(texts.salesConfirmTotalDebtLabel, money(summary.creditRemainingAmount), 'row total')
    : row(texts.salesPrintTotalPaidLabel, money(summary.total), 'row total');
  const code = barcodeSvg ?? `<div class="number">${e(summary.ticketNumber)}</div>`;
  return `<!doctype html>
<html lang="${e(language)}" dir="${dir === 'rtl' ? 'rtl' : 'ltr'}">
<head><meta charset="utf-8" /><title>${e(`${texts.salesPrintSaleVoucherTitle} ${summary.ticketNumber}`)}</title><style>${STYLE}</style></head>
<body>
<div class="toolbar"><span>${e(`${texts.salesPrintSaleVoucherTitle} ${summary.ticketNumber}`)}</span><span><button type="button" onclick="window.close()">${e(texts.salesPrintCloseLabel)}</button> <button type="button" onclick="window.print()">${e(texts.salesConfirmPrintLabel)}</button></span></div>
<div class="sheet">
<div class="band"></div>
<div class="title">${e(texts.salesPrintSaleVoucherArTitle)}</div>
<hr />
${brandBlock}
<div class="when"><bdi dir="ltr">${e(summary.dateTimeLabel)}</bdi></div>
${summary.isCreditSale ? `<div class="debt-tag">${e(texts.salesPrintDebtTagLabel)}</div>` : ''}
<div class="code">${code}</div>
<div class="number">${e(summary.ticketNumber)}</div>
<hr class="dashed" />
${lines}
${row(texts.salesPrintSubtotalLabel, money(summary.subtotal))}
${row(discountLabel, `<span class="amount">-${e(formatDzd(summary.discountAmount))}</span>`)}
${row(taxLabel, money(summary.taxAmount))}
${downPayment}
<hr class="dashed" />
${totalRow}
<hr class="dashed" />
<div class="thanks">${e(texts.salesPrintThanksLabel)}</div>
</div>
</body>
</html>`;
}
