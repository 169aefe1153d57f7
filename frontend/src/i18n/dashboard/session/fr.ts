// The French texts of the operator login dialog and the forced PIN change.

import type { ar } from './ar';
import { builtInDefaultPin } from '../defaultPin';

export const fr: typeof ar = {
  // Operator login dialog and the forced PIN change
  sessionAccountLoginTitle: 'Connexion',
  sessionAccountLoginSubtitle: 'Choisissez un compte et entrez le PIN',
  sessionAccountFieldLogin: 'Identifiant',
  sessionAccountFieldPin: 'Code PIN',
  sessionAccountLoginSubmit: 'Se connecter',
  sessionAccountLoginError: 'Connexion impossible',
  sessionAccountTooManyAttempts: 'Trop de tentatives : réessayez dans {n} s.',
  sessionAccountsDefaultHint: `Defaut : admin / PIN ${builtInDefaultPin}`,
  sessionAccountPinChangeTitle: 'Changer le PIN',
  sessionAccountPinChangeSubtitle: `Le PIN par defaut ${builtInDefaultPin} n est plus autorise. Choisissez un nouveau code.`,
  sessionAccountPinChangeNew: 'Nouveau PIN',
  sessionAccountPinChangeConfirm: 'Confirmer le PIN',
  sessionAccountPinChangeSubmit: 'Enregistrer et entrer',
  sessionAccountPinChangeTooShort: 'Le PIN doit contenir au moins 4 caracteres',
  sessionAccountPinChangeMismatch: 'Les deux PIN ne correspondent pas',
  sessionAccountPinChangeForbidden: `Le PIN ${builtInDefaultPin} n est plus autorise`,
  sessionAccountPickerPlaceholder: 'Choisir un compte…',
};
