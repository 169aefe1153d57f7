// The printed A4 document that every document of the shop shares: its totals, its page (and
// the delivery note's on it), the shop's header and footer, the display and suggestion of
// document numbers, and printing.
export {
  documentLineTotal,
  type DocumentLine,
  documentTotals,
  type DocumentTotals,
  type IncludeFlags,
  isValidDocumentLine,
  readLineNumber,
  readPercent,
  readStampAmount,
  roundToCent,
  validDocumentLines,
} from './totals';
export {
  buildDocumentHtml,
  DOCUMENT_MIN_TABLE_ROWS,
  DOCUMENT_PAGE_STYLES,
  DOCUMENT_SIDE_PADDING_MM,
  type DocumentKind,
  type DocumentModel,
  type DocumentPageParts,
  type PageKind,
  documentPageHtml,
} from './page';
export {
  buildDeliveryNoteHtml,
  DELIVERY_NOTE_MIN_TABLE_ROWS,
  type DeliveryNoteLine,
  type DeliveryNoteModel,
  deliveryNoteStatusWord,
  deliveryNoteTotal,
} from './deliveryNotePage';
export {
  bottomBandStyles,
  DEFAULT_SHOP_NAME,
  DOCUMENT_MAIN_COLOUR,
  SHOP_BRAND_STYLES,
  type ShopProfile,
  shopDisplayName,
  shopHeaderFooter,
} from './shopBlocks';
export {
  DOCUMENT_PREFIXES,
  goodsReceiptPrefix,
  nextDocumentNumber,
  normalizeDocumentNumber,
  purchaseOrderPrefix,
} from './numbers';
export { normalizePaymentMode, PAYMENT_MODE_WORDS, paymentModeLabel, type PaymentModeWord } from './paymentModes';
export { documentEmailTexts, type DocumentEmailTexts, type EmailDocumentKind } from './email';
export {
  buildPurchaseOrderHtml,
  purchaseOrderLinesTotal,
  type PurchaseOrderModel,
  purchaseOrderStatusLabel,
} from './purchaseOrderPage';
export { printDocumentHtml } from './printDocument';
export { escapeHtml as escapeDocumentHtml } from '../escapeHtml';
