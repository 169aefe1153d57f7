// Prints a committed ticket on the 80 mm roll: the number drawn as a CODE128 barcode (as text
// when it cannot be drawn), the shop's logo or name, and the page of receipt.ts.
import type { TextDirection, UiLanguage } from '../../i18n';
import { code128Svg, escapeHtml, openPrintWindow, printBrandBlock } from '../../output';
import type { TicketSummary } from './cart';
import { receiptHtml, type ReceiptTexts } from './receipt';

export async function printReceipt(
  summary: TicketSummary,
  texts: ReceiptTexts,
  language: UiLanguage,
  dir: TextDirection,
  formatDzd: (amount: number) => string,
): Promise<void> {
  const [barcodeSvg, brandBlock] = await Promise.all([code128Svg(summary.ticketNumber, { barWidth: 1.35, height: 34, margin: 0 }), printBrandBlock(escapeHtml)]);
  openPrintWindow(receiptHtml({ summary, texts, language, dir, formatDzd, brandBlock, barcodeSvg }));
}
