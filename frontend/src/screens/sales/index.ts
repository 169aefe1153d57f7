// The sales area: the point of sale (the point-of-sale window's page) and the sales register
// (section salesRegister).
//
//   PointOfSaleScreen.tsx    the point of sale's container: joins its hook to its views
//   SalesRegisterScreen.tsx  the register's container
//   usePointOfSale.ts        the point of sale's state and calls
//   useSalesRegister.ts      the register's state and calls
//   PosView.tsx,
//   ConfirmSaleDialog.tsx,
//   RegisterView.tsx         the views: props in, markup out, no calls
//   catalog.ts               the model: sellable stock as items, the folded search, the grid
//   cart.ts                  the model: cart, discount and tax, payment, ticket lines
//   receipt.ts               the model: the 80 mm ticket page, every text escaped
//   register.ts              the model: the register's filters, amounts and export rows
//   printReceipt.ts          the ticket printed: its barcode, the shop's block, the print
//   salesHost.ts             what a write does beyond its command (the other windows told)
//   salesTesting.ts          rows for the tests
export { PointOfSaleScreen } from './PointOfSaleScreen';
export { SalesRegisterScreen } from './SalesRegisterScreen';
export { announceSalesChanged, salesHost } from './salesHost';
