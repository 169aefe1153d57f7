// The sixteen sections of the dashboard in sidebar order, their icons, and the header's
// creation and export actions per section.
import {
  BadgeDollarSign,
  Briefcase,
  Building2,
  ClipboardList,
  FileText,
  House,
  type LucideIcon,
  PackageCheck,
  PackageSearch,
  Settings,
  ShoppingBag,
  ShoppingCart,
  Truck,
  Users,
  Wallet,
  Wrench,
} from 'lucide-react';
import type { DashboardSectionId, DashboardStrings } from '../i18n';

export type SectionId = DashboardSectionId;

export const sectionIds = [
  'home',
  'repairs',
  'customers',
  'sales',
  'proforma',
  'deliveryNotes',
  'salesRegister',
  'cash',
  'orders',
  'parts',
  'purchaseOrders',
  'inventoryReceipts',
  'suppliers',
  'employees',
  'debts',
  'settings',
] as const satisfies readonly SectionId[];

export const sectionIcons: Readonly<Record<SectionId, LucideIcon>> = {
  home: House,
  repairs: Wrench,
  customers: Users,
  sales: ShoppingCart,
  proforma: FileText,
  deliveryNotes: Truck,
  salesRegister: ClipboardList,
  cash: Wallet,
  orders: ClipboardList,
  parts: PackageSearch,
  purchaseOrders: ShoppingBag,
  inventoryReceipts: PackageCheck,
  suppliers: Building2,
  employees: Briefcase,
  debts: BadgeDollarSign,
  settings: Settings,
};

/** The sections whose screens take an add counter. */
export const addCounterSections = [
  'customers',
  'orders',
  'parts',
  'suppliers',
  'purchaseOrders',
  'inventoryReceipts',
  'employees',
  'cash',
  'debts',
  'sales',
  'proforma',
  'deliveryNotes',
] as const satisfies readonly SectionId[];
export type AddCounterSection = (typeof addCounterSections)[number];

/** The sections whose screens write their own spreadsheet. */
export const exportCounterSections = [
  'customers',
  'orders',
  'parts',
  'suppliers',
  'purchaseOrders',
  'inventoryReceipts',
  'cash',
  'sales',
  'proforma',
  'deliveryNotes',
  'salesRegister',
  'debts',
  'employees',
] as const satisfies readonly SectionId[];
export type ExportCounterSection = (typeof exportCounterSections)[number];

type CreateLabelKey = {
  [K in keyof DashboardStrings]: K extends `btnNew${string}` | `btnAdd${string}` ? K : never;
}[keyof DashboardStrings];

/** The label of each section's creation button; `home` and `settings` have none. */
export const createButtonLabels: Readonly<Partial<Record<SectionId, CreateLabelKey>>> = {
  repairs: 'btnNewRepair',
  orders: 'btnAddGood',
  parts: 'btnAddPart',
  suppliers: 'btnAddSupplier',
  purchaseOrders: 'btnNewPurchaseOrder',
  inventoryReceipts: 'btnNewInventoryReceipt',
  employees: 'btnNewEmployee',
  cash: 'btnNewCashOp',
  debts: 'btnNewDebt',
  sales: 'btnNewInvoice',
  proforma: 'btnNewProforma',
  deliveryNotes: 'btnNewDeliveryNote',
  salesRegister: 'btnNewSale',
  customers: 'btnNewCustomer',
};

export function hasExportButton(section: SectionId): boolean {
  return section !== 'home' && section !== 'settings';
}

export function isAddCounterSection(section: SectionId): section is AddCounterSection {
  return (addCounterSections as readonly SectionId[]).includes(section);
}

export function isExportCounterSection(section: SectionId): section is ExportCounterSection {
  return (exportCounterSections as readonly SectionId[]).includes(section);
}
