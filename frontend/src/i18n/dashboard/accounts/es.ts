// The Spanish texts of the accounts administration of the settings section.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const es: typeof ar = {
  // Accounts administration
  accountsSectionTitle: 'Cuentas del panel',
  accountsSectionSubtitle: 'Cree usuarios y defina quien ve y edita cada modulo.',
  accountsUnlockHint: 'Introduzca su PIN para cargar la lista de cuentas.',
  accountsUnlockBtn: 'Mostrar cuentas',
  accountsColName: 'Nombre',
  accountsColLogin: 'Identificador',
  accountsColRole: 'Rol',
  accountsColActive: 'Activo',
  accountsColActions: 'Acciones',
  accountsRoleAdmin: 'Administrador',
  accountsRoleCustom: 'Personalizado',
  accountsAddBtn: '+ Cuenta',
  accountsEditBtn: 'Editar',
  accountsDeleteBtn: 'Eliminar',
  accountsSaveBtn: 'Guardar',
  accountsCancelBtn: 'Cancelar',
  accountsDeleteConfirm: 'Eliminar esta cuenta permanentemente?',
  accountsPermView: 'Ver',
  accountsPermEdit: 'Editar',
  accountsModalNewTitle: 'Nueva cuenta',
  accountsModalEditTitle: 'Editar cuenta',
  accountsFieldDisplayName: 'Nombre visible',
  accountsFieldLoginId: 'Identificador de acceso (unico)',
  accountsFieldPinNew: 'PIN (minimo 4 caracteres)',
  accountsFieldPinOptional: 'Nuevo PIN (opcional)',
  accountsActiveLabel: 'Cuenta activa',
  accountsAdminToggle: 'Administrador (acceso total)',
  accountsPermMatrix: 'Permisos por seccion',
  accountsPhDisplayName: 'p. ej. Ahmed — taller',
  accountsPhLogin: 'p. ej. ahmed.shop',
  accountsPhPinNew: '• • • •',
  accountsPhPinOptional: 'Vacío = mantener el PIN actual',
  accountsPaginationTemplate: (first: number, last: number, count: number) =>
    `Mostrando ${formatInteger(first)}-${formatInteger(last)} de ${formatInteger(count)} cuentas (25/pág.)`,
};
