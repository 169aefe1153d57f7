// The customers screen (section customers): the shop's customers grouped by phone from the
// repairs, the sales lines and the register.
//
//   CustomersScreen.tsx        the container: joins the state hook to the views, nothing else
//   useCustomersScreen.ts      the state and the calls to the back end
//   CustomersView.tsx,
//   CustomerHistoryDialog.tsx,
//   CustomerFormDialog.tsx     the views: props in, markup out, no calls
//   customersModel.ts          the model: filters and their record, figures and weekly
//                              curves, history lines, the sheet rows
export { CustomersScreen } from './CustomersScreen';
