// Operator accounts and the login.

/** One entry of the login picker. */
export interface AccountPickDto {
  id: number;
  displayName: string;
  loginCode: string;
}

/**
 * The login reply. A refused login carries only `ok` (false), `code` and `message`, plus
 * `retryAfterSeconds` when the account is locked; a successful one carries the account and
 * the token of the new operator session.
 */
export interface AccountLoginResult {
  ok: boolean;
  /** "OK", "MISSING_FIELDS", "UNKNOWN_LOGIN", "INACTIVE", "INVALID_PIN" or "TOO_MANY_ATTEMPTS". */
  code: string;
  message: string;
  /**
   * With "TOO_MANY_ATTEMPTS" only: the whole seconds, rounded up, before the locked account
   * takes a PIN again. Five wrong PINs in a row lock it for 30 s, each further lock doubling
   * up to 15 min.
   */
  retryAfterSeconds?: number;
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
