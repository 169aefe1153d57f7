// The goods receipts screen (section inventoryReceipts).
//
//   ReceiptsScreen.tsx      the container: joins the state hook to the views, nothing else
//   useReceiptsScreen.ts    the list, its filters and export, the form, the validation, the
//                           cancellation, the delete and the printed page
//   ReceiptsView.tsx,
//   ReceiptFormDialog.tsx   the views: props in, markup out, no calls
//   receiptForm.ts          the model: the draft, the saved receipt, its lines' JSON, the totals,
//                           the payment at the door, the printed page's model
//   receiptRefusals.ts      the back end's refusals in the screen's words
//   receiptsExport.ts       the spreadsheet rows
export { ReceiptsScreen } from './ReceiptsScreen';
