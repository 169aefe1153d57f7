// The French texts of the accounts administration of the settings section.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const fr: typeof ar = {
  // Accounts administration
  accountsSectionTitle: 'Comptes du tableau de bord',
  accountsSectionSubtitle: 'Creez des utilisateurs et definissez qui voit et modifie chaque module.',
  accountsUnlockHint: 'Entrez votre PIN pour afficher la liste des comptes.',
  accountsUnlockBtn: 'Afficher les comptes',
  accountsColName: 'Nom',
  accountsColLogin: 'Identifiant',
  accountsColRole: 'Role',
  accountsColActive: 'Actif',
  accountsColActions: 'Actions',
  accountsRoleAdmin: 'Administrateur',
  accountsRoleCustom: 'Personnalise',
  accountsAddBtn: '+ Compte',
  accountsEditBtn: 'Modifier',
  accountsDeleteBtn: 'Supprimer',
  accountsSaveBtn: 'Enregistrer',
  accountsCancelBtn: 'Annuler',
  accountsDeleteConfirm: 'Supprimer ce compte definitivement ?',
  accountsPermView: 'Voir',
  accountsPermEdit: 'Modifier',
  accountsModalNewTitle: 'Nouveau compte',
  accountsModalEditTitle: 'Modifier le compte',
  accountsFieldDisplayName: 'Nom affiche',
  accountsFieldLoginId: 'Identifiant de connexion (unique)',
  accountsFieldPinNew: 'PIN (4 caracteres minimum)',
  accountsFieldPinOptional: 'Nouveau PIN (optionnel)',
  accountsActiveLabel: 'Compte actif',
  accountsAdminToggle: 'Administrateur (tous les droits)',
  accountsPermMatrix: 'Droits par section',
  accountsPhDisplayName: 'Ex. : Ahmed — atelier',
  accountsPhLogin: 'Ex. : ahmed.shop',
  accountsPhPinNew: '• • • •',
  accountsPhPinOptional: 'Laisser vide pour conserver le PIN actuel',
  accountsPaginationTemplate: (first: number, last: number, count: number) =>
    `${formatInteger(first)}-${formatInteger(last)} sur ${formatInteger(count)} comptes (25 / page)`,
};
