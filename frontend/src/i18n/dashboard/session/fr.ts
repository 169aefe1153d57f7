// The French texts of the operator login dialog and the forced PIN change.

import type { ar } from './ar';
import { builtInDefaultPin } from '../defaultPin';

export const fr: typeof ar = {
  // Operator login dialog and the forced PIN change
  accountLoginTitle: 'Connexion',
  accountLoginSubtitle: 'Choisissez un compte et entrez le PIN',
  accountFieldLogin: 'Identifiant',
  accountFieldPin: 'Code PIN',
  accountLoginSubmit: 'Se connecter',
  accountLoginError: 'Connexion impossible',
  accountsDefaultHint: `Defaut : admin / PIN ${builtInDefaultPin}`,
  accountPinChangeTitle: 'Changer le PIN',
  accountPinChangeSubtitle: `Le PIN par defaut ${builtInDefaultPin} n est plus autorise. Choisissez un nouveau code.`,
  accountPinChangeNew: 'Nouveau PIN',
  accountPinChangeConfirm: 'Confirmer le PIN',
  accountPinChangeSubmit: 'Enregistrer et entrer',
  accountPinChangeTooShort: 'Le PIN doit contenir au moins 4 caracteres',
  accountPinChangeMismatch: 'Les deux PIN ne correspondent pas',
  accountPinChangeForbidden: `Le PIN ${builtInDefaultPin} n est plus autorise`,
  accountPickerPlaceholder: 'Choisir un compte…',
};
