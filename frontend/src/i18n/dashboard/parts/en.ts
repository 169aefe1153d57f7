// The English texts of the spare-parts screen (section parts).

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const en: typeof ar = {
  // Figures
  partsKpiProducts: 'Parts',
  partsKpiQuantity: 'Units in stock',
  partsKpiValue: 'Stock value (cost)',
  // Search and filters
  partsSearchLabel: 'Search',
  partsSearchPlaceholder: 'Name, fits, type, barcode or code…',
  partsFilterSupplier: 'Supplier',
  partsFilterAnySupplier: 'All suppliers',
  partsFiltersReset: 'Clear filters',
  partsScanHint: "Scan a part's barcode to find it",
  // Table
  partsTableTitle: 'Spare parts list',
  partsTableAria: 'Spare parts table',
  partsColName: 'Part',
  partsColCompatible: 'Fits',
  partsColType: 'Type',
  partsColLocation: 'Location',
  partsColQuantity: 'Qty',
  partsColBuy: 'Cost',
  partsColSell: 'Price',
  partsColCode: 'Barcode / code',
  partsColSupplier: 'Supplier',
  partsColActions: 'Actions',
  partsEditAria: 'Edit part',
  partsDeleteAria: 'Delete part',
  partsEmpty: 'No part matches.',
  partsNoRecords: 'No spare parts recorded yet.',
  partsLoadFailed: 'The parts could not be loaded.',
  partsPaginationTemplate: (first: number, last: number, count: number) =>
    `${formatInteger(first)}-${formatInteger(last)} of ${formatInteger(count)} parts`,
  // Form
  partsFormNewTitle: 'New part',
  partsFormEditTitle: 'Edit part',
  partsFieldName: 'Part name',
  partsFieldCompatible: 'Fits',
  partsFieldCompatiblePh: 'e.g. iPhone 11, 11 Pro',
  partsFieldType: 'Type',
  partsFieldTypePh: 'e.g. screen, battery, charging port',
  partsFieldLocation: 'Location',
  partsFieldLocationPh: 'e.g. drawer 3',
  partsFieldQuantity: 'Quantity',
  partsFieldBuy: 'Cost price (DZD)',
  partsFieldSell: 'Sale price (DZD)',
  partsFieldBarcode: 'Barcode',
  partsSave: 'Save',
  partsCancel: 'Cancel',
  partsSaveFailed: 'The part could not be saved.',
  // Delete
  partsDeleteTitle: 'Delete part',
  partsDeleteMessage: 'Remove “{name}” from the stock?',
  partsDeleteConfirm: 'Delete',
  partsDeleteFailed: 'The part could not be deleted.',
  // Spreadsheet
  partsSheetName: 'Spare parts',
};
