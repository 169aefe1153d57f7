// The operator-account screens: the accounts tab of the settings and the sidebar's operator card.
export { AccountsAdminPanel, type AccountsAdminPanelProps } from './AccountsAdminPanel';
export { SidebarOperatorCard, type SidebarOperatorCardProps } from './SidebarOperatorCard';
