// The Spanish texts of the operator login dialog and the forced PIN change.

import type { ar } from './ar';
import { builtInDefaultPin } from '../defaultPin';

export const es: typeof ar = {
  // Operator login dialog and the forced PIN change
  sessionAccountLoginTitle: 'Iniciar sesión',
  sessionAccountLoginSubtitle: 'Elija una cuenta e introduzca el PIN',
  sessionAccountFieldLogin: 'Identificador',
  sessionAccountFieldPin: 'Codigo PIN',
  sessionAccountLoginSubmit: 'Entrar',
  sessionAccountLoginError: 'No se pudo iniciar sesión',
  sessionAccountTooManyAttempts: 'Demasiados intentos: vuelva a intentarlo en {n} s.',
  sessionAccountsDefaultHint: `Por defecto: admin / PIN ${builtInDefaultPin}`,
  sessionAccountPinChangeTitle: 'Cambiar PIN',
  sessionAccountPinChangeSubtitle: `El PIN por defecto ${builtInDefaultPin} ya no está permitido. Elija un código nuevo.`,
  sessionAccountPinChangeNew: 'Nuevo PIN',
  sessionAccountPinChangeConfirm: 'Confirmar PIN',
  sessionAccountPinChangeSubmit: 'Guardar y entrar',
  sessionAccountPinChangeTooShort: 'El PIN debe tener al menos 4 caracteres',
  sessionAccountPinChangeMismatch: 'Los dos PIN no coinciden',
  sessionAccountPinChangeForbidden: `El PIN ${builtInDefaultPin} ya no está permitido`,
  sessionAccountPickerPlaceholder: 'Elegir una cuenta…',
};
