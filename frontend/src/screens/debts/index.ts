// The debts screen (section debts): what customers owe the shop and what it owes suppliers.
//
//   DebtsScreen.tsx       the container: joins the state hook to the views, nothing else
//   useDebtsScreen.ts     the state and the calls to the back end
//   DebtsView.tsx,
//   DebtFormDialog.tsx,
//   DebtPayDialog.tsx,
//   Sparkline.tsx         the views: props in, markup out, no calls
//   debtFilters.ts        the model: the list's filters and their record
//   debtForm.ts           the form draft and the record it saves
//   debtPayment.ts        the payment draft and the command it goes to
//   debtKinds.ts          what a debt is, read from its stored words
//   debtFigures.ts        the figures, their weekly lines and the shop's receivables
//   debtsExport.ts        the spreadsheet rows
//   debtsTesting.ts       a debt row for the tests
export { DebtsScreen } from './DebtsScreen';
