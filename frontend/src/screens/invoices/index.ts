// The invoice and proforma screens (sections sales and proforma): one screen over the two kinds
// of document, told apart by their rules.
//
//   InvoicesScreen.tsx, ProformasScreen.tsx   the two sections' screens: the kind's rules
//   DocumentsScreen.tsx        the container: joins the state hooks to the views, nothing else
//   useDocumentList.ts         the list, its filters and its export
//   useDocumentForm.ts         the form, the directory link, the lines, the save and the cancellation
//   useDocumentRowActions.ts   print, mail, conversion into a delivery note, delete
//   useDocumentStock.ts        the stock lists that the lines offer
//   DocumentsListView.tsx,
//   DocumentFormDialog.tsx,
//   DocumentTotalsPanel.tsx,
//   StockPickerView.tsx        the views: props in, markup out, no calls
//   documentForm.ts            the model: the draft, the saved record, the missing fields, the lock
//   documentKinds.ts           what tells an invoice from a proforma: commands, prefix, texts
//   deliveryNoteConversion.ts  the delivery note made from a document
//   stockPicker.ts             the picker's entries; documentStock.ts its commands
//   documentsExport.ts         the spreadsheet rows
export { InvoicesScreen } from './InvoicesScreen';
export { ProformasScreen } from './ProformasScreen';
