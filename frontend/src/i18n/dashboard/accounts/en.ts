// The English texts of the accounts administration of the settings section.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const en: typeof ar = {
  // Accounts administration
  accountsSectionTitle: 'Dashboard accounts',
  accountsSectionSubtitle: 'Create users and control who can view or edit each module.',
  accountsUnlockHint: 'Enter your PIN to load the account list.',
  accountsUnlockBtn: 'Show accounts',
  accountsColName: 'Name',
  accountsColLogin: 'Login ID',
  accountsColRole: 'Role',
  accountsColActive: 'Active',
  accountsColActions: 'Actions',
  accountsRoleAdmin: 'Administrator',
  accountsRoleCustom: 'Custom',
  accountsAddBtn: '+ Account',
  accountsEditBtn: 'Edit',
  accountsDeleteBtn: 'Delete',
  accountsSaveBtn: 'Save',
  accountsCancelBtn: 'Cancel',
  accountsDeleteConfirm: 'Delete this account permanently?',
  accountsPermView: 'View',
  accountsPermEdit: 'Edit',
  accountsModalNewTitle: 'New account',
  accountsModalEditTitle: 'Edit account',
  accountsFieldDisplayName: 'Display name',
  accountsFieldLoginId: 'Login ID (unique)',
  accountsFieldPinNew: 'PIN (at least 4 characters)',
  accountsFieldPinOptional: 'New PIN (optional)',
  accountsActiveLabel: 'Account active',
  accountsAdminToggle: 'Administrator (full access)',
  accountsPermMatrix: 'Permissions by section',
  accountsPhDisplayName: 'e.g. Ahmed — workshop',
  accountsPhLogin: 'e.g. ahmed.shop',
  accountsPhPinNew: '• • • •',
  accountsPhPinOptional: 'Leave blank to keep current PIN',
  accountsPaginationTemplate: (first: number, last: number, count: number) =>
    `Showing ${formatInteger(first)}-${formatInteger(last)} of ${formatInteger(count)} accounts (25/page)`,
};
