// The suppliers screen (section suppliers): the register with each supplier's open debt and
// the shop's total payable, and one supplier's month.
//
//   SuppliersSection.tsx     the list, or the month view of the selected supplier
//   SuppliersScreen.tsx      the list's container: joins its state hook to its views
//   useSuppliersScreen.ts    the list's state, its calls, the chat, mail and debt links
//   SuppliersView.tsx,
//   SupplierFormDialog.tsx   the list's views: props in, markup out, no calls
//   SupplierDetailPage.tsx   the month view: month picker, figures, movements, export
//   supplierModel.ts         the model: the form and its payload, months, figures,
//                            movement words, sheet rows
export { SuppliersSection } from './SuppliersSection';
