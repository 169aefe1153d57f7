// The Spanish texts of the sidebar, the header (titles, subtitles, creation buttons) and the
// labels the frame shares with every screen.
// The profile texts `frameProName` and `frameProRole` are the English ones.

import type { ar } from './ar';
import { en } from './en';

const spanishEntries: Omit<typeof ar, 'frameProName' | 'frameProRole'> = {
  /** The label of each section in the sidebar. */
  frameSidebar: {
    home: 'Inicio',
    repairs: 'Reparaciones',
    customers: 'Clientes',
    orders: 'Mercancías',
    parts: 'Repuestos',
    suppliers: 'Proveedores',
    purchaseOrders: 'Órdenes de compra',
    inventoryReceipts: 'Recepciones',
    cash: 'Caja',
    employees: 'Empleados',
    sales: 'Facturas',
    proforma: 'Facturas proforma',
    deliveryNotes: 'Albaranes',
    salesRegister: 'Registro de ventas',
    debts: 'Deudas',
    settings: 'Ajustes',
  },
  /** The header title of the visible section. */
  frameSectionTitle: {
    home: 'Inicio',
    repairs: 'Gestión de reparaciones',
    customers: 'Gestión de clientes',
    orders: 'Gestión de mercancías',
    parts: 'Repuestos',
    suppliers: 'Gestión de proveedores',
    purchaseOrders: 'Órdenes de compra a proveedores',
    inventoryReceipts: 'Recepciones de proveedores',
    cash: 'Gestión de caja',
    employees: 'Gestión del personal',
    sales: 'Gestión de facturas',
    proforma: 'Gestión de facturas proforma',
    deliveryNotes: 'Gestión de albaranes',
    salesRegister: 'Registro de ventas',
    debts: 'Gestión de deudas',
    settings: 'Ajustes',
    strategy: 'Informe del taller',
  },
  /** The line under the header title. */
  frameSectionSubtitle: {
    home: 'Indicadores globales, cobros de 7 días y actividad por módulo',
    repairs: 'Vista rápida de la actividad del taller',
    customers: 'Clientes, trabajos y última visita en una sola tabla',
    orders: 'Stock, compras y precios de venta',
    parts: 'Tipo, ubicación y cantidades',
    suppliers: 'Directorio de proveedores: datos de contacto y notas',
    purchaseOrders: 'Crear órdenes de compra: proveedor, líneas y precios',
    inventoryReceipts: 'Recibir productos y piezas y darlos de alta en el stock al validar',
    cash: 'Saldo, entradas, salidas y medios de pago',
    employees: 'Salarios y vínculo con las reparaciones',
    sales: 'Facturas con búsqueda y estado',
    proforma: 'Facturas proforma con el mismo diseño que las definitivas',
    deliveryNotes: 'Albaranes: cantidades, transporte y firmas',
    salesRegister: 'Ventas filtradas y acciones rápidas',
    debts: 'Deudas con filtros y registro rápido',
    settings: 'Apariencia e idioma (guardados en este equipo)',
    strategy: 'Síntesis, clasificaciones y pistas de acción a partir de sus datos',
  },

  // Frame and shared labels
  frameBrandSubtitle: 'Panel de control',
  frameExport: 'Excelle',
  frameExportSuccessTitle: 'Excelle',
  frameExportSuccessMessage: (fileName: string) =>
    `Exportación realizada.\n\nArchivo: ${fileName}`,
  frameFilterAll: 'Todos',
  framePaginationAria: 'Paginación',
  framePaginationPrev: 'Anterior',
  framePaginationNext: 'Siguiente',
  frameCantDeleteEmployee:
    'No se puede eliminar este empleado porque tiene reparaciones asignadas. Reasigne primero esas reparaciones.',
  frameInfoModalTitle: 'Información',
  frameExportFailedMessage: 'No se pudo exportar el archivo Excel. Inténtelo de nuevo.',
  frameInfoModalOk: 'Aceptar',
  frameDialogContinue: 'Continuar',
  frameCloseAria: 'Cerrar',
  frameEditAria: 'Editar',
  frameDeleteAria: 'Eliminar',
  frameCancel: 'Cancelar',
  frameAccountLogout: 'Cerrar sesion',
  frameSectionNotAvailableYet: 'Esta sección aún no está disponible.',
  frameListLoading: 'Cargando…',

  // The header’s add button of each section
  frameBtnNewRepair: '+ Nueva reparación',
  frameBtnAddGood: '+ Añadir artículo',
  frameBtnAddPart: '+ Añadir pieza',
  frameBtnAddSupplier: '+ Nuevo proveedor',
  frameBtnNewEmployee: '+ Nuevo empleado',
  frameBtnNewCashOp: '+ Nueva operación',
  frameBtnNewDebt: '+ Nueva deuda',
  frameBtnNewInvoice: '+ Nueva factura',
  frameBtnNewProforma: '+ Nueva proforma',
  frameBtnNewDeliveryNote: '+ Nuevo albarán',
  frameBtnNewPurchaseOrder: '+ Nueva orden de compra',
  frameBtnNewInventoryReceipt: '+ Nueva recepción',
  frameBtnNewSale: '+ Nueva venta',
  frameBtnNewCustomer: '+ Nuevo cliente',
  // The PDF attachment of a record
  framePdfStockItemLabel: 'Albarán del proveedor (PDF)',
  framePdfReceiptLabel: 'Documento del proveedor (PDF)',
  framePdfNone: 'Ningún PDF adjunto',
  framePdfAttach: 'Adjuntar un PDF',
  framePdfReplace: 'Reemplazar',
  framePdfOpen: 'Abrir',
  framePdfRemove: 'Quitar',
  framePdfSaveFirst: 'Guarde primero la ficha para adjuntar un PDF.',
  framePdfUnreadable: 'No se pudo leer el archivo elegido.',
};

export const es: typeof ar = { ...en, ...spanishEntries };
