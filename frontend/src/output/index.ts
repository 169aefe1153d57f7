// What the page hands to the user: spreadsheets, printed tickets, PDF files, chat and
// e-mail links.
export { type BarcodeLook, code128Svg } from './barcode';
export { getGmailTexts, gmailTexts, type GmailTexts } from './gmailTexts';
export { escapeHtml } from './escapeHtml';
export { exportHtmlToPdf, pdfDownloadName, renderPdfInPage } from './pdf';
export { preparePdfHtml } from './pdfHtml';
export { loadJsBarcode } from './lazyLibraries';
export { printableLogo } from './logo';
export { fitThermalPage, openPrintWindow, thermalPageHeightMm } from './print';
export { inDesktopShell } from './shell';
export { GmailGlyph, WhatsAppGlyph, type GlyphProps } from './SharingGlyphs';
export {
  type EmailOutcome,
  type EmailRequest,
  type GmailDraft,
  gmailComposeUrl,
  normalizeWhatsAppPhone,
  openGmailCompose,
  openWhatsAppChat,
  sendPdfByGmail,
  whatsAppChatUrl,
} from './sharing';
export {
  heldShopProfile,
  holdShopProfile,
  type HtmlEscape,
  printBrandBlock,
  printContactBlock,
  printShopName,
  type PrintProfile,
  STORE_PROFILE_STORAGE_KEY,
} from './shopProfile';
export {
  EXPORT_SUCCESS_EVENT,
  type ExportSuccessDetail,
  exportFileName,
  exportSheetsToXlsx,
  type SheetCell,
  type SheetRequest,
  type SheetRow,
} from './spreadsheet';
export { type GmailAlertProps, type GmailSend, useGmailSend } from './useGmailSend';
