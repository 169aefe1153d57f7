// What the page hands to the user: spreadsheets, printed tickets, PDF files, chat and
// e-mail links.
export { getGmailTexts, gmailTexts, type GmailTexts } from './gmailTexts';
export { escapeHtml } from './escapeHtml';
export { exportHtmlToPdf, pdfDownloadName, renderPdfInPage } from './pdf';
export { preparePdfHtml } from './pdfHtml';
export { loadJsBarcode } from './lazyLibraries';
export { fitThermalPage, openPrintWindow, thermalPageHeightMm } from './print';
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
  printableLogo,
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
