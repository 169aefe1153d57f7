// The accounts tab of the settings: the container that joins the tab's state (useAccountsAdmin)
// to its views (the PIN row and table, the edit and delete dialogs).
import { InfoModal } from '../../components/InfoModal';
import type { DashboardStrings, TextDirection } from '../../i18n';
import type { DashboardSession } from '../../session/dashboardSession';
import { AccountDeleteDialog, AccountEditDialog } from './AccountDialogs';
import { editAccountForm, newAccountForm } from './accountForm';
import { AccountsAdminView } from './AccountsAdminView';
import { useAccountsAdmin } from './useAccountsAdmin';
import './AccountsAdminPanel.css';

export interface AccountsAdminPanelProps {
  session: DashboardSession;
  strings: DashboardStrings;
  textDir: TextDirection;
  /** Called after the logged-in administrator saved his own account, with the new record. */
  onSessionRefresh: (session: DashboardSession) => void;
}

export function AccountsAdminPanel({ session, strings, textDir, onSessionRefresh }: AccountsAdminPanelProps) {
  const admin = useAccountsAdmin({ session, strings, onSessionRefresh });
  const { form } = admin;
  return (
    <>
      <AccountsAdminView
        strings={strings}
        textDir={textDir}
        pin={admin.pin}
        onPinChange={admin.setPin}
        onUnlock={admin.unlock}
        busy={admin.busy}
        error={admin.error}
        accounts={admin.accounts}
        page={admin.page}
        onPageChange={admin.setPage}
        ownAccountId={session.accountId}
        onAdd={() => admin.openForm(newAccountForm())}
        onEdit={(row) => admin.openForm(editAccountForm(row))}
        onDelete={admin.setDeleting}
      />
      {form !== null ? (
        <AccountEditDialog
          strings={strings}
          textDir={textDir}
          form={form}
          error={admin.formError}
          onChange={admin.setForm}
          onCancel={() => admin.setForm(null)}
          onSave={() => admin.save(form)}
          saving={admin.submitting}
        />
      ) : null}
      {admin.deleting !== null ? (
        <AccountDeleteDialog
          strings={strings}
          busy={admin.busy}
          onCancel={() => admin.setDeleting(null)}
          onConfirm={() => void admin.confirmDelete()}
        />
      ) : null}
      <InfoModal {...admin.requiredAlert.validationAlertProps} />
    </>
  );
}
