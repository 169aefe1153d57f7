// The French texts of the spare-parts screen (section parts).

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const fr: typeof ar = {
  // Figures
  partsKpiProducts: 'Pieces',
  partsKpiQuantity: 'Quantite en stock',
  partsKpiValue: "Valeur du stock (prix d'achat)",
  // Search and filters
  partsSearchLabel: 'Recherche',
  partsSearchPlaceholder: 'Nom, compatibilite, type, code-barres ou code…',
  partsFilterSupplier: 'Fournisseur',
  partsFilterAnySupplier: 'Tous les fournisseurs',
  partsFiltersReset: 'Effacer les filtres',
  partsScanHint: 'Scannez le code-barres de la piece pour la retrouver',
  // Table
  partsTableTitle: 'Liste des pieces',
  partsTableAria: 'Tableau des pieces detachees',
  partsColName: 'Piece',
  partsColCompatible: 'Compatible avec',
  partsColType: 'Type',
  partsColLocation: 'Emplacement',
  partsColQuantity: 'Qte',
  partsColBuy: 'Prix achat',
  partsColSell: 'Prix vente',
  partsColCode: 'Code-barres / code',
  partsColSupplier: 'Fournisseur',
  partsColActions: 'Actions',
  partsEditAria: 'Modifier la piece',
  partsDeleteAria: 'Supprimer la piece',
  partsEmpty: 'Aucune piece ne correspond.',
  partsNoRecords: 'Aucune pièce détachée enregistrée pour l’instant.',
  partsLoadFailed: 'Impossible de charger les pieces.',
  partsPaginationTemplate: (first: number, last: number, count: number) =>
    `${formatInteger(first)}-${formatInteger(last)} sur ${formatInteger(count)} pieces`,
  // Form
  partsFormNewTitle: 'Nouvelle piece',
  partsFormEditTitle: 'Modifier la piece',
  partsFieldName: 'Nom de la piece',
  partsFieldCompatible: 'Compatible avec',
  partsFieldCompatiblePh: 'Ex. : iPhone 11, 11 Pro',
  partsFieldType: 'Type',
  partsFieldTypePh: 'Ex. : ecran, batterie, connecteur de charge',
  partsFieldLocation: 'Emplacement',
  partsFieldLocationPh: 'Ex. : tiroir 3',
  partsFieldQuantity: 'Quantite',
  partsFieldBuy: "Prix d'achat (DZD)",
  partsFieldSell: 'Prix de vente (DZD)',
  partsFieldBarcode: 'Code-barres',
  partsSave: 'Enregistrer',
  partsCancel: 'Annuler',
  partsSaveFailed: "Impossible d'enregistrer la piece.",
  // Delete
  partsDeleteTitle: 'Supprimer la piece',
  partsDeleteMessage: 'Supprimer « {name} » du stock ?',
  partsDeleteConfirm: 'Supprimer',
  partsDeleteFailed: 'Impossible de supprimer la piece.',
  // Spreadsheet
  partsSheetName: 'Pieces detachees',
};
