// The cash screen (section cash): the drawer's sessions and the cashbook of every movement.
//
//   CashScreen.tsx        the container: joins the state hook to the views, nothing else
//   useCashScreen.ts      the state and the calls to the back end
//   CashView.tsx,
//   CashDrawerDialog.tsx,
//   CashMovementForm.tsx  the views: props in, markup out, no calls
//   cashJournal.ts        the model: journal rows, their order in time, running balances,
//                         filters and the export's rows
//   cashFigures.ts        the figures, the breakdown by method, the strip's texts
//   cashForm.ts           the movement's draft and what it sends
//   cashCategories.ts     the categories offered, remembered and removed
export { CashScreen } from './CashScreen';
