// The sections of the dashboard, in sidebar order. This file imports nothing, so that the
// string tables and the rights can name the sections without pulling in the screens.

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
] as const;

/** One section of the dashboard frame. */
export type SectionId = (typeof sectionIds)[number];

export function isSectionId(id: string): id is SectionId {
  return (sectionIds as readonly string[]).includes(id);
}
