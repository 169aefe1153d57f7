// The purchase orders screen (section purchaseOrders): numbered orders to suppliers, which
// record what was asked for without touching stock or money.
//
//   PurchaseOrdersScreen.tsx     the container: joins the state hook to the views
//   usePurchaseOrdersScreen.ts   the state, the calls to the back end, print and e-mail
//   PurchaseOrdersView.tsx,
//   PurchaseOrderFormDialog.tsx  the views: props in, markup out, no calls
//   purchaseOrderModel.ts        the model: filters, status words, the form and its payload,
//                                the printed order, the sheet rows
export { PurchaseOrdersScreen } from './PurchaseOrdersScreen';
