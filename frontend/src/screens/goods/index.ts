// The goods stock screen (section orders).
//
//   GoodsScreen.tsx       the container: joins the state hook to the views, nothing else
//   useGoodsScreen.ts     the state and the calls to the back end
//   GoodsView.tsx,
//   GoodsFormDialog.tsx   the views: props in, markup out, no calls
//   goodsForm.ts          the model: filters, the form draft and its payload, the sheet rows
//   ../stock/             what it shares with the spare-parts screen: the state hook, the
//                         list and form frames, the dialogs, the figures and the styles
export { GoodsScreen } from './GoodsScreen';
