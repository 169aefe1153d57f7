// The English texts of the operator login dialog and the forced PIN change.

import type { ar } from './ar';
import { builtInDefaultPin } from '../defaultPin';

export const en: typeof ar = {
  // Operator login dialog and the forced PIN change
  accountLoginTitle: 'Sign in',
  accountLoginSubtitle: 'Choose an account and enter the PIN',
  accountFieldLogin: 'Login ID',
  accountFieldPin: 'PIN code',
  accountLoginSubmit: 'Sign in',
  accountLoginError: 'Sign-in failed',
  accountsDefaultHint: `Default: admin / PIN ${builtInDefaultPin}`,
  accountPinChangeTitle: 'Change PIN',
  accountPinChangeSubtitle: `The default PIN ${builtInDefaultPin} is no longer allowed. Choose a new code.`,
  accountPinChangeNew: 'New PIN',
  accountPinChangeConfirm: 'Confirm PIN',
  accountPinChangeSubmit: 'Save and sign in',
  accountPinChangeTooShort: 'The PIN must be at least 4 characters long',
  accountPinChangeMismatch: 'The two PINs do not match',
  accountPinChangeForbidden: `The PIN ${builtInDefaultPin} is no longer allowed`,
  accountPickerPlaceholder: 'Choose an account…',
};
