// The Spanish texts of the spare-parts screen (section parts).

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const es: typeof ar = {
  // Figures
  partsKpiProducts: 'Repuestos',
  partsKpiQuantity: 'Unidades en stock',
  partsKpiValue: 'Valor del stock (compra)',
  // Search and filters
  partsSearchLabel: 'Buscar',
  partsSearchPlaceholder: 'Nombre, compatibilidad, tipo, código de barras o código…',
  partsFilterSupplier: 'Proveedor',
  partsFilterAnySupplier: 'Todos los proveedores',
  partsFiltersReset: 'Borrar filtros',
  partsScanHint: 'Escanee el código de barras del repuesto para encontrarlo',
  // Table
  partsTableTitle: 'Lista de repuestos',
  partsTableAria: 'Tabla de repuestos',
  partsColName: 'Repuesto',
  partsColCompatible: 'Compatible con',
  partsColType: 'Tipo',
  partsColLocation: 'Ubicación',
  partsColQuantity: 'Cant.',
  partsColBuy: 'Compra',
  partsColSell: 'Venta',
  partsColCode: 'Código de barras / código',
  partsColSupplier: 'Proveedor',
  partsColActions: 'Acciones',
  partsEditAria: 'Editar repuesto',
  partsDeleteAria: 'Eliminar repuesto',
  partsEmpty: 'Ningún repuesto coincide.',
  partsNoRecords: 'Todavía no hay repuestos registrados.',
  partsLoadFailed: 'No se pudieron cargar los repuestos.',
  partsPaginationTemplate: (first: number, last: number, count: number) =>
    `${formatInteger(first)}-${formatInteger(last)} de ${formatInteger(count)} repuestos`,
  // Form
  partsFormNewTitle: 'Nuevo repuesto',
  partsFormEditTitle: 'Editar repuesto',
  partsFieldName: 'Nombre del repuesto',
  partsFieldCompatible: 'Compatible con',
  partsFieldCompatiblePh: 'p. ej. iPhone 11, 11 Pro',
  partsFieldType: 'Tipo',
  partsFieldTypePh: 'p. ej. pantalla, batería, conector de carga',
  partsFieldLocation: 'Ubicación',
  partsFieldLocationPh: 'p. ej. cajón 3',
  partsFieldQuantity: 'Cantidad',
  partsFieldBuy: 'Precio de compra (DZD)',
  partsFieldSell: 'Precio de venta (DZD)',
  partsFieldBarcode: 'Código de barras',
  partsSave: 'Guardar',
  partsCancel: 'Cancelar',
  partsSaveFailed: 'No se pudo guardar el repuesto.',
  // Delete
  partsDeleteTitle: 'Eliminar repuesto',
  partsDeleteMessage: '¿Quitar «{name}» del stock?',
  partsDeleteConfirm: 'Eliminar',
  partsDeleteFailed: 'No se pudo eliminar el repuesto.',
  // Spreadsheet
  partsSheetName: 'Repuestos',
};
