// The accounts tab of the settings: the only part of the accounts screens that talks to the
// back end. Every command carries the administrator's PIN typed in the panel.
import { useState } from 'react';
import {
  dashboardAccountDelete,
  dashboardAccountSave,
  dashboardAccountsAdminList,
  type AccountRowDto,
} from '../../commands';
import { InfoModal } from '../../components/InfoModal';
import { collectMissingFields, useRequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { type DashboardSession, makeDashboardSession } from '../../session/dashboardSession';
import { failureText } from '../../shared/failureText';
import { AccountDeleteDialog, AccountEditDialog } from './AccountDialogs';
import { type AccountForm, accountPayload, editAccountForm, newAccountForm } from './accountForm';
import { AccountsAdminView } from './AccountsAdminView';
import './AccountsAdminPanel.css';

export interface AccountsAdminPanelProps {
  session: DashboardSession;
  strings: DashboardStrings;
  textDir: TextDirection;
  /** Called after the logged-in administrator saved his own account, with the new record. */
  onSessionRefresh: (session: DashboardSession) => void;
}

export function AccountsAdminPanel({ session, strings, textDir, onSessionRefresh }: AccountsAdminPanelProps) {
  const [pin, setPin] = useState('');
  const [accounts, setAccounts] = useState<AccountRowDto[] | null>(null);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [page, setPage] = useState(1);
  const [form, setForm] = useState<AccountForm | null>(null);
  // A refused save is also shown in the dialog, which covers the panel's error line.
  const [formError, setFormError] = useState('');
  const [deleting, setDeleting] = useState<AccountRowDto | null>(null);
  const requiredAlert = useRequiredFieldsAlert();
  const { submitting, runSubmit } = useSubmitGuard();

  const loadList = async (operatorPin: string) => {
    setError('');
    setBusy(true);
    try {
      setAccounts(await dashboardAccountsAdminList(session.accountId, operatorPin));
      setPage(1);
    } catch (failure) {
      setAccounts(null);
      setError(failureText(failure, strings.accountLoginError));
    } finally {
      setBusy(false);
    }
  };

  const unlock = () => {
    const operatorPin = pin.trim();
    if (operatorPin === '') {
      setError(strings.accountsUnlockHint);
      return;
    }
    void loadList(operatorPin);
  };

  const save = (draft: AccountForm) => {
    const missing = collectMissingFields([
      { label: strings.accountFieldPin, value: pin },
      ...(draft.id <= 0 ? [{ label: strings.accountsFieldPinNew, value: draft.pin }] : []),
    ]);
    if (requiredAlert.showMissingFields(missing)) return;
    void runSubmit(async () => {
      setError('');
      setFormError('');
      const operatorPin = pin.trim();
      try {
        const saved = await dashboardAccountSave(session.accountId, operatorPin, accountPayload(draft));
        setForm(null);
        if (saved.id === session.accountId) {
          onSessionRefresh(
            makeDashboardSession(saved.id, saved.displayName, saved.isAdmin, saved.isAdmin ? '{}' : saved.permissionsJson),
          );
        }
        await loadList(operatorPin);
      } catch (failure) {
        const text = failureText(failure, strings.accountLoginError);
        setError(text);
        setFormError(text);
      }
    });
  };

  const openForm = (next: AccountForm) => {
    setFormError('');
    setForm(next);
  };

  const confirmDelete = async () => {
    const target = deleting;
    setDeleting(null);
    if (target === null) return;
    const operatorPin = pin.trim();
    if (operatorPin === '') {
      setError(strings.accountsUnlockHint);
      return;
    }
    setError('');
    setBusy(true);
    try {
      await dashboardAccountDelete(session.accountId, operatorPin, target.id);
      await loadList(operatorPin);
    } catch (failure) {
      setError(failureText(failure, strings.accountLoginError));
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <AccountsAdminView
        strings={strings}
        textDir={textDir}
        pin={pin}
        onPinChange={setPin}
        onUnlock={unlock}
        busy={busy}
        error={error}
        accounts={accounts}
        page={page}
        onPageChange={setPage}
        ownAccountId={session.accountId}
        onAdd={() => openForm(newAccountForm())}
        onEdit={(row) => openForm(editAccountForm(row))}
        onDelete={setDeleting}
      />
      {form !== null ? (
        <AccountEditDialog
          strings={strings}
          textDir={textDir}
          form={form}
          error={formError}
          onChange={setForm}
          onCancel={() => setForm(null)}
          onSave={() => save(form)}
          saving={submitting}
        />
      ) : null}
      {deleting !== null ? (
        <AccountDeleteDialog strings={strings} busy={busy} onCancel={() => setDeleting(null)} onConfirm={() => void confirmDelete()} />
      ) : null}
      <InfoModal {...requiredAlert.validationAlertProps} />
    </>
  );
}
