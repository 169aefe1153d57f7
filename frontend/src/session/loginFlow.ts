// The steps of the operator login that do not depend on the dialog's drawing: the account
// list with its retries, the checks before a login or a PIN change, and the logout.
import {
  dashboardAccountLogout,
  dashboardAccountsPickList,
  type AccountLoginResult,
  type AccountPickDto,
} from '../commands';
import { builtInDefaultPin } from '../i18n';
import { clearDashboardSession } from './dashboardSession';

export const pickListAttempts = 3;
export const pickListRetryStepMs = 350;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * The login picker's accounts: up to three tries, waiting 350 ms then 700 ms between them.
 * `wanted` is asked before each further try: once the dialog that asked has gone, the last
 * failure ends the load.
 */
export async function loadAccountPickList(
  wait: (ms: number) => Promise<void> = sleep,
  wanted: () => boolean = () => true,
): Promise<AccountPickDto[]> {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await dashboardAccountsPickList();
    } catch (failure) {
      if (attempt >= pickListAttempts) throw failure;
      await wait(pickListRetryStepMs * attempt);
      if (!wanted()) throw failure;
    }
  }
}

/** Kept between a login that demands a new PIN and the PIN change. */
export interface PendingPinChange {
  accountId: number;
  displayName: string;
  isAdmin: boolean;
  permissionsJson: string;
  currentPin: string;
}

export interface AcceptedLogin {
  accountId: number;
  displayName: string;
  isAdmin: boolean;
  permissionsJson: string;
  mustChangePin: boolean;
}

/** The account of a login reply, or null when the reply refuses or lacks the account. */
export function acceptedLogin(reply: AccountLoginResult): AcceptedLogin | null {
  if (!reply.ok) return null;
  const { accountId, displayName, isAdmin } = reply;
  if (typeof accountId !== 'number' || typeof displayName !== 'string' || displayName === '') return null;
  if (typeof isAdmin !== 'boolean') return null;
  return {
    accountId,
    displayName,
    isAdmin,
    permissionsJson: typeof reply.permissionsJson === 'string' ? reply.permissionsJson : '{}',
    mustChangePin: reply.mustChangePin === true,
  };
}

export type NewPinProblem = 'tooShort' | 'mismatch' | 'forbidden';

/** Why a new PIN cannot be sent, checked on the trimmed texts; null when it can. */
export function newPinProblem(newPin: string, confirmation: string): NewPinProblem | null {
  const pin = newPin.trim();
  if (pin.length < 4) return 'tooShort';
  if (pin !== confirmation.trim()) return 'mismatch';
  if (pin === builtInDefaultPin) return 'forbidden';
  return null;
}

/**
 * Logs the window's operator out: the session token and the record are gone at once; the
 * back end's logout is sent when there was a token and its outcome does not matter.
 */
export function logoutOperator(): void {
  dashboardAccountLogout().catch(() => {});
  clearDashboardSession();
}
