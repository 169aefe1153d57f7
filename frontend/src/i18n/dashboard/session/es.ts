// The Spanish texts of the operator login dialog and the forced PIN change.

import type { ar } from './ar';
import { builtInDefaultPin } from '../defaultPin';

export const es: typeof ar = {
  // Operator login dialog and the forced PIN change
  accountLoginTitle: 'Iniciar sesión',
  accountLoginSubtitle: 'Elija una cuenta e introduzca el PIN',
  accountFieldLogin: 'Identificador',
  accountFieldPin: 'Codigo PIN',
  accountLoginSubmit: 'Entrar',
  accountLoginError: 'No se pudo iniciar sesión',
  accountsDefaultHint: `Por defecto: admin / PIN ${builtInDefaultPin}`,
  accountPinChangeTitle: 'Cambiar PIN',
  accountPinChangeSubtitle: `El PIN por defecto ${builtInDefaultPin} ya no está permitido. Elija un código nuevo.`,
  accountPinChangeNew: 'Nuevo PIN',
  accountPinChangeConfirm: 'Confirmar PIN',
  accountPinChangeSubmit: 'Guardar y entrar',
  accountPinChangeTooShort: 'El PIN debe tener al menos 4 caracteres',
  accountPinChangeMismatch: 'Los dos PIN no coinciden',
  accountPinChangeForbidden: `El PIN ${builtInDefaultPin} ya no está permitido`,
  accountPickerPlaceholder: 'Elegir una cuenta…',
};
