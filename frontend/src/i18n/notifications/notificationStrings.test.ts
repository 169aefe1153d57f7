// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { sectionIds } from '../../frame/sectionIds';
import { entryShape } from '../tableShape';
import { notificationSectionLabel, notificationStrings, notificationTables } from './index';

const alertIds = [
  'repairs_late', 'repairs_pending', 'goods_stock', 'parts_out_of_stock', 'factures_unpaid', 'proforma_pending',
  'delivery_preparation', 'purchase_orders_pending', 'debts_overdue', 'debts_due_soon', 'cash_session_closed',
  'app_update_available', 'backup_failed', 'backup_missing', 'backup_stale',
];

describe('the notification bell string tables', () => {
  it.each(['fr', 'en', 'es'] as const)('gives %s the Arabic entries and placeholders', (code) => {
    expect(entryShape(notificationTables[code])).toEqual(entryShape(notificationTables.ar));
  });

  it.each(['ar', 'fr', 'en', 'es'] as const)('names every alert and every section in %s', (code) => {
    expect(Object.keys(notificationTables[code].items).sort()).toEqual([...alertIds].sort());
    expect(Object.keys(notificationTables[code].sections).sort()).toEqual([...sectionIds].sort());
  });

  it('labels the sections in French in the Arabic interface, and a section it does not know by its key', () => {
    expect(notificationTables.ar.sections).toBe(notificationTables.fr.sections);
    expect(notificationSectionLabel('es', 'inventoryReceipts')).toBe('Albaranes de recepción');
    expect(notificationSectionLabel('fr', 'warranty')).toBe('warranty');
    expect(notificationStrings('de')).toBe(notificationTables.fr);
  });
});
