// The goods stock screen (section orders).
//
//   GoodsScreen.tsx       the container: joins the state hook to the views, nothing else
//   useGoodsScreen.ts     the state and the calls to the back end
//   GoodsView.tsx,
//   GoodsFormDialog.tsx   the views: props in, markup out, no calls
//   goodsForm.ts          the model: filters, the form draft and its payload, the sheet rows
//   StockFigures.tsx, fetchAllPages.ts, seenSuppliers.ts, useTokenRequests.ts, stock.css
//                         what the spare-parts screen shares with it
export { GoodsScreen } from './GoodsScreen';
