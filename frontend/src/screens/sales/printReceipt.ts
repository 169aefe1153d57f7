// Prints a committed ticket on the 80 mm roll: the number drawn as a CODE128 barcode (as text
// when it cannot be drawn), the shop's logo or name, and the page of receipt.ts.
import type { TextDirection, UiLanguage } from '../../i18n';
import { escapeHtml, loadJsBarcode, openPrintWindow, printBrandBlock } from '../../output';
import type { TicketSummary } from './cart';
import { receiptHtml, type ReceiptTexts } from './receipt';

async function ticketBarcodeSvg(number: string): Promise<string | null> {
  try {
    const draw = await loadJsBarcode();
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    draw(svg, number, {
      format: 'CODE128',
      width: 1.35,
      height: 34,
      displayValue: false,
      margin: 0,
      background: '#ffffff',
      lineColor: '#000000',
    });
    return svg.outerHTML;
  } catch {
    return null;
  }
}

export async function printReceipt(
  summary: TicketSummary,
  texts: ReceiptTexts,
  language: UiLanguage,
  dir: TextDirection,
  formatDzd: (amount: number) => string,
): Promise<void> {
  const [barcodeSvg, brandBlock] = await Promise.all([ticketBarcodeSvg(summary.ticketNumber), printBrandBlock(escapeHtml)]);
  openPrintWindow(receiptHtml({ summary, texts, language, dir, formatDzd, brandBlock, barcodeSvg }));
}
