// Operator accounts and the login.

/** One entry of the login picker. */
export interface AccountPickDto {
  id: number;
  displayName: string;
  loginCode: string;
}

/**
 * The login reply. A refused login carries only `ok` (false), `code` and `message`; a
 * successful one carries the account and the token of the new operator session.
 */
export interface AccountLoginResult {
  ok: boolean;
  /** "OK", "MISSING_FIELDS", "UNKNOWN_LOGIN", "INACTIVE" or "INVALID_PIN". */
  code: string;
  message: string;
  accountId?: number;
  displayName?: string;
  isAdmin?: boolean;
  permissionsJson?: string;
  mustChangePin?: boolean;
  sessionToken?: string;
}

/** An account as the administration commands return it. */
export interface AccountRowDto {
  id: number;
  displayName: string;
  loginCode: string;
  isAdmin: boolean;
  active: boolean;
  permissionsJson: string;
}

/** The account that the administration saves; without a PIN an edit keeps the old one. */
export interface AccountUpsertPayload {
  id: number;
  displayName: string;
  loginCode: string;
  pin?: string | null;
  isAdmin: boolean;
  permissionsJson: string;
  active: boolean;
}
