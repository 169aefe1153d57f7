// The accounts tab's state and its talk with the back end: the administrator's PIN typed in
// the panel, the list it unlocks, the account being edited or deleted. Every command carries
// that PIN.
import { useState } from 'react';
import {
  dashboardAccountDelete,
  dashboardAccountSave,
  dashboardAccountsAdminList,
  type AccountRowDto,
} from '../../commands';
import { collectMissingFields, useRequiredFieldsAlert } from '../../components/requiredFields';
import { useSubmitGuard } from '../../components/submitGuard';
import type { DashboardStrings } from '../../i18n';
import { type DashboardSession, makeDashboardSession } from '../../session/dashboardSession';
import { failureText } from '../../shared/failureText';
import { type AccountForm, accountPayload } from './accountForm';

export interface AccountsAdminOptions {
  session: DashboardSession;
  strings: DashboardStrings;
  /** Called after the logged-in administrator saved his own account, with the new record. */
  onSessionRefresh: (session: DashboardSession) => void;
}

export function useAccountsAdmin({ session, strings, onSessionRefresh }: AccountsAdminOptions) {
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
      setError(failureText(failure, strings.sessionAccountLoginError));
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
      { label: strings.sessionAccountFieldPin, value: pin },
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
        const text = failureText(failure, strings.sessionAccountLoginError);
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
      setError(failureText(failure, strings.sessionAccountLoginError));
    } finally {
      setBusy(false);
    }
  };

  return {
    pin,
    setPin,
    accounts,
    error,
    busy,
    page,
    setPage,
    form,
    setForm,
    formError,
    deleting,
    setDeleting,
    requiredAlert,
    submitting,
    unlock,
    save,
    openForm,
    confirmDelete,
  };
}

export type AccountsAdmin = ReturnType<typeof useAccountsAdmin>;
