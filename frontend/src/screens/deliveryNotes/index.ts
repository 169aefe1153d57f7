// The delivery notes screen (section deliveryNotes).
//
//   DeliveryNotesScreen.tsx     the container: joins the state hook to the views, nothing else
//   useDeliveryNotesScreen.ts   the list, the form and its lines, print, conversion, delete, export
//   DeliveryNotesView.tsx,
//   DeliveryNoteFormDialog.tsx  the views: props in, markup out, no calls
//   deliveryNoteForm.ts         the model: the draft, the saved record, the printed note, the
//                               invoice made from a note, the spreadsheet rows
// The A4 page is the shop's document page (output/document); the stock picker is the one the
// invoices share (components/stockPicker).
export { DeliveryNotesScreen } from './DeliveryNotesScreen';
