// The English texts of the operator login dialog and the forced PIN change.

import type { ar } from './ar';
import { builtInDefaultPin } from '../defaultPin';

export const en: typeof ar = {
  // Operator login dialog and the forced PIN change
  sessionAccountLoginTitle: 'Sign in',
  sessionAccountLoginSubtitle: 'Choose an account and enter the PIN',
  sessionAccountFieldLogin: 'Login ID',
  sessionAccountFieldPin: 'PIN code',
  sessionAccountLoginSubmit: 'Sign in',
  sessionAccountLoginError: 'Sign-in failed',
  sessionAccountTooManyAttempts: 'Too many attempts: try again in {n} s.',
  sessionAccountsDefaultHint: `Default: admin / PIN ${builtInDefaultPin}`,
  sessionAccountPinChangeTitle: 'Change PIN',
  sessionAccountPinChangeSubtitle: `The default PIN ${builtInDefaultPin} is no longer allowed. Choose a new code.`,
  sessionAccountPinChangeNew: 'New PIN',
  sessionAccountPinChangeConfirm: 'Confirm PIN',
  sessionAccountPinChangeSubmit: 'Save and sign in',
  sessionAccountPinChangeTooShort: 'The PIN must be at least 4 characters long',
  sessionAccountPinChangeMismatch: 'The two PINs do not match',
  sessionAccountPinChangeForbidden: `The PIN ${builtInDefaultPin} is no longer allowed`,
  sessionAccountPickerPlaceholder: 'Choose an account…',
};
