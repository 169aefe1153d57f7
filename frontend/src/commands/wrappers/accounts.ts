// Operator accounts: the login picker, login and logout, and the administration.
import { callCommand, getLanSessionToken, setLanSessionToken } from '../callCommand';
import type { AccountLoginResult, AccountUpsertPayload } from '../records';

export const dashboardAccountsPickList = () => callCommand('dashboard_accounts_pick_list');

/** Logs an operator in; a successful login's session token serves this window's forwarded calls. */
export async function dashboardAccountLogin(loginCode: string, pin: string): Promise<AccountLoginResult> {
  const reply = await callCommand('dashboard_account_login', { loginCode, pin });
  if (reply.ok && typeof reply.sessionToken === 'string' && reply.sessionToken !== '') {
    setLanSessionToken(reply.sessionToken);
  }
  return reply;
}

/**
 * Logs the operator out. The token is forgotten first, so that it is gone even when the
 * back end's logout fails; without a token nothing is sent.
 */
export async function dashboardAccountLogout(): Promise<void> {
  const sessionToken = getLanSessionToken();
  setLanSessionToken(null);
  if (sessionToken === '') return;
  await callCommand('dashboard_account_logout', { sessionToken });
}

export const dashboardAccountChangeOwnPin = (accountId: number, currentPin: string, newPin: string) =>
  callCommand('dashboard_account_change_own_pin', { accountId, currentPin, newPin });

export const dashboardAccountsAdminList = (operatorAccountId: number, operatorPin: string) =>
  callCommand('dashboard_accounts_admin_list', { operatorAccountId, operatorPin });

export const dashboardAccountSave = (operatorAccountId: number, operatorPin: string, payload: AccountUpsertPayload) =>
  callCommand('dashboard_account_save', { operatorAccountId, operatorPin, payload });

export const dashboardAccountDelete = (operatorAccountId: number, operatorPin: string, targetAccountId: number) =>
  callCommand('dashboard_account_delete', { operatorAccountId, operatorPin, targetAccountId });
