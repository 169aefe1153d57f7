// The operator logged in on this window, his section rights, the login dialog and the logout.
export {
  clearDashboardSession,
  type DashboardSession,
  dashboardSessionFromRecord,
  dashboardSessionStorageKey,
  makeDashboardSession,
  readDashboardSession,
  writeDashboardSession,
} from './dashboardSession';
export { acceptedLogin, loadAccountPickList, logoutOperator, newPinProblem, type PendingPinChange } from './loginFlow';
export { OperatorLoginDialog, type OperatorLoginDialogProps } from './OperatorLoginDialog';
export {
  canEditSection,
  canViewSection,
  defaultNewAccountRights,
  defaultNewAccountRightsMatrix,
  emptySectionRights,
  firstViewableSection,
  isRightsSectionId,
  parseSectionRights,
  rightsSectionIds,
  rightsToJson,
  type RightsSectionId,
  type SectionRight,
  type SectionRights,
} from './sectionRights';
export { useDashboardSession } from './useDashboardSession';
