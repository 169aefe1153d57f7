// The sixteen sections of the dashboard, one entry each: the sidebar icon, the screen, the
// header's creation button and how its export button writes the list. The sidebar, the
// rights, the header and the add and export counters all read this one table. The first
// screen (repairs) and the point of sale's register come with the page; every other screen
// has a script of its own, fetched after the page's first paint (preloadSectionScreens).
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
import type { ComponentType } from 'react';
import type { DashboardStrings } from '../i18n';
import { RepairsScreen } from '../screens/repairs';
import { SalesRegisterScreen } from '../screens/sales';
import { type LazyScreen, lazyScreen } from './lazyScreen';
import type { ScreenProps } from './screenProps';
import { type SectionId, sectionIds } from './sectionIds';

export { type SectionId, sectionIds } from './sectionIds';

type CreateLabelKey = {
  [K in keyof DashboardStrings]: K extends `frameBtnNew${string}` | `frameBtnAdd${string}` ? K : never;
}[keyof DashboardStrings];

/** The header's creation button of a section. */
export type SectionCreate =
  /** The screen opens its form for a new record (its add counter rises). */
  | { kind: 'screen'; label: CreateLabelKey }
  /** The point-of-sale window comes to the front. */
  | { kind: 'posWindow'; label: CreateLabelKey };

/** How the header's export button writes a section's list. */
export type SectionExport =
  /** No export button. */
  | 'none'
  /** The screen writes its own list, with its own filters (its export counter rises). */
  | 'screen'
  /** The frame writes the list from the workspace it holds, unless the screen has taken the export over. */
  | 'frame';

export interface SectionEntry<S extends SectionId = SectionId> {
  id: S;
  icon: LucideIcon;
  /** The section's screen; absent while it is not part of this build. */
  screen?: ComponentType<ScreenProps>;
  create?: SectionCreate;
  export: SectionExport;
}

type Registry = { readonly [S in SectionId]: SectionEntry<S> };

// The screens that come in scripts of their own.
const HomeScreen = lazyScreen(() => import('./HomeScreen').then((m) => m.HomeScreen));
const CustomersScreen = lazyScreen(() =>
  import('../screens/customers').then((m) => m.CustomersScreen),
);
const InvoicesScreen = lazyScreen(() =>
  import('../screens/invoices').then((m) => m.InvoicesScreen),
);
const ProformasScreen = lazyScreen(() =>
  import('../screens/invoices').then((m) => m.ProformasScreen),
);
const DeliveryNotesScreen = lazyScreen(() =>
  import('../screens/deliveryNotes').then((m) => m.DeliveryNotesScreen),
);
const CashScreen = lazyScreen(() => import('../screens/cash').then((m) => m.CashScreen));
const GoodsScreen = lazyScreen(() => import('../screens/goods').then((m) => m.GoodsScreen));
const PartsScreen = lazyScreen(() => import('../screens/parts').then((m) => m.PartsScreen));
const PurchaseOrdersScreen = lazyScreen(() =>
  import('../screens/purchaseOrders').then((m) => m.PurchaseOrdersScreen),
);
const ReceiptsScreen = lazyScreen(() =>
  import('../screens/inventoryReceipts').then((m) => m.ReceiptsScreen),
);
const SuppliersSection = lazyScreen(() =>
  import('../screens/suppliers').then((m) => m.SuppliersSection),
);
const EmployeesSectionScreen = lazyScreen(() =>
  import('./employeesSection').then((m) => m.EmployeesSectionScreen),
);
const DebtsScreen = lazyScreen(() => import('../screens/debts').then((m) => m.DebtsScreen));
const SettingsScreen = lazyScreen(() => import('./SettingsScreen').then((m) => m.SettingsScreen));

/**
 * Fetches the scripts of the screens that do not come with the page, one after the other in
 * sidebar order, so that a section opened later shows at once. A script that fails is left
 * for its section's first opening to try again.
 */
export async function preloadSectionScreens(): Promise<void> {
  for (const screen of lazySectionScreens()) {
    await screen.preload().catch((failure: unknown) => {
      console.error('[dashboard] a screen did not load:', failure);
    });
  }
  announcePreloaded();
}

let announcePreloaded: () => void = () => {};
const preloaded = new Promise<void>((resolve) => {
  announcePreloaded = resolve;
});

/**
 * Settles once preloadSectionScreens has fetched every screen's script: the frame then mounts
 * every section's screen at once, as it did when they all came with the page.
 */
export function sectionScreensPreloaded(): Promise<void> {
  return preloaded;
}

const screenCreate = <L extends CreateLabelKey>(label: L) => ({ kind: 'screen', label }) as const;

export const sectionRegistry = {
  home: { id: 'home', icon: House, screen: HomeScreen, export: 'none' },
  repairs: { id: 'repairs', icon: Wrench, screen: RepairsScreen, create: screenCreate('frameBtnNewRepair'), export: 'screen' },
  customers: { id: 'customers', icon: Users, screen: CustomersScreen, create: screenCreate('frameBtnNewCustomer'), export: 'screen' },
  sales: { id: 'sales', icon: ShoppingCart, screen: InvoicesScreen, create: screenCreate('frameBtnNewInvoice'), export: 'screen' },
  proforma: { id: 'proforma', icon: FileText, screen: ProformasScreen, create: screenCreate('frameBtnNewProforma'), export: 'screen' },
  deliveryNotes: { id: 'deliveryNotes', icon: Truck, screen: DeliveryNotesScreen, create: screenCreate('frameBtnNewDeliveryNote'), export: 'screen' },
  salesRegister: {
    id: 'salesRegister',
    icon: ClipboardList,
    screen: SalesRegisterScreen,
    create: { kind: 'posWindow', label: 'frameBtnNewSale' },
    export: 'screen',
  },
  cash: { id: 'cash', icon: Wallet, screen: CashScreen, create: screenCreate('frameBtnNewCashOp'), export: 'screen' },
  orders: { id: 'orders', icon: ClipboardList, screen: GoodsScreen, create: screenCreate('frameBtnAddGood'), export: 'screen' },
  parts: { id: 'parts', icon: PackageSearch, screen: PartsScreen, create: screenCreate('frameBtnAddPart'), export: 'screen' },
  purchaseOrders: {
    id: 'purchaseOrders',
    icon: ShoppingBag,
    screen: PurchaseOrdersScreen,
    create: screenCreate('frameBtnNewPurchaseOrder'),
    export: 'screen',
  },
  inventoryReceipts: {
    id: 'inventoryReceipts',
    icon: PackageCheck,
    screen: ReceiptsScreen,
    create: screenCreate('frameBtnNewInventoryReceipt'),
    export: 'screen',
  },
  suppliers: { id: 'suppliers', icon: Building2, screen: SuppliersSection, create: screenCreate('frameBtnAddSupplier'), export: 'screen' },
  employees: { id: 'employees', icon: Briefcase, screen: EmployeesSectionScreen, create: screenCreate('frameBtnNewEmployee'), export: 'frame' },
  debts: { id: 'debts', icon: BadgeDollarSign, screen: DebtsScreen, create: screenCreate('frameBtnNewDebt'), export: 'screen' },
  settings: { id: 'settings', icon: Settings, screen: SettingsScreen, export: 'none' },
} as const satisfies Registry;

/** The entry of a section. */
export function sectionEntry(id: SectionId): SectionEntry {
  return sectionRegistry[id];
}

/** The sections in sidebar order, as entries. */
export const sectionEntries: readonly SectionEntry[] = sectionIds.map((id) => sectionRegistry[id]);

type Entries = typeof sectionRegistry;

/** The sections whose screens open their form for a new record at the header's button. */
export type AddCounterSection = {
  [S in SectionId]: Entries[S] extends { create: { kind: 'screen' } } ? S : never;
}[SectionId];

/** The sections whose screens can be asked to write their own spreadsheet. */
export type ExportCounterSection = {
  [S in SectionId]: Entries[S]['export'] extends 'none' ? never : S;
}[SectionId];

export const addCounterSections: readonly AddCounterSection[] = sectionIds.filter(
  (id): id is AddCounterSection => sectionEntry(id).create?.kind === 'screen',
);

/** Every section with an export button: a frame export can be taken over by its screen. */
export const exportCounterSections: readonly ExportCounterSection[] = sectionIds.filter(
  (id): id is ExportCounterSection => sectionEntry(id).export !== 'none',
);

export function isAddCounterSection(section: SectionId): section is AddCounterSection {
  return (addCounterSections as readonly SectionId[]).includes(section);
}

export function isExportCounterSection(section: SectionId): section is ExportCounterSection {
  return (exportCounterSections as readonly SectionId[]).includes(section);
}

export function hasExportButton(section: SectionId): boolean {
  return sectionEntry(section).export !== 'none';
}

/** The section's screen is part of this build. */
export function hasScreen(section: SectionId): boolean {
  return sectionEntry(section).screen !== undefined;
}

function isLazyScreen(screen: ComponentType<ScreenProps> | undefined): screen is LazyScreen {
  return screen !== undefined && 'preload' in screen;
}

function lazyScreenOf(id: SectionId): LazyScreen | null {
  const screen = sectionEntry(id).screen;
  return isLazyScreen(screen) ? screen : null;
}

/** The screens that come in scripts of their own, in sidebar order. */
function lazySectionScreens(): LazyScreen[] {
  return sectionIds.map((id) => sectionEntry(id).screen).filter(isLazyScreen);
}

/** Whether the section's screen renders at once: it came with the page, or its script has run. */
export function sectionScreenReady(id: SectionId): boolean {
  return lazyScreenOf(id)?.loaded() ?? true;
}

/** Settles once the section's screen can render (at once for a screen that came with the page). */
export async function sectionScreenLoaded(id: SectionId): Promise<void> {
  await lazyScreenOf(id)?.preload();
}
