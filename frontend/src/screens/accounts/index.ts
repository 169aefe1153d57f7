// The operator-account screens: the accounts tab of the settings and the sidebar's operator card.
//
// The folder is laid out as every area's screens are:
//   AccountsAdminPanel.tsx  the container: joins the state hook to the views, nothing else
//   useAccountsAdmin.ts     the state and the calls to the back end
//   AccountsAdminView.tsx,
//   AccountDialogs.tsx      the views: props in, markup out, no calls
//   accountForm.ts          the form model: the draft record, its rights matrix, the payload it sends
//   AccountsAdminPanel.css  the styles, every class under the area's prefix (accounts-)
export { AccountsAdminPanel, type AccountsAdminPanelProps } from './AccountsAdminPanel';
export { SidebarOperatorCard, type SidebarOperatorCardProps } from './SidebarOperatorCard';
export { type AccountsAdmin, useAccountsAdmin } from './useAccountsAdmin';
