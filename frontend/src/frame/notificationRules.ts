// What the notification bell shows of the alert list: the alerts the operator may see, how
// much they count in the badge, and where each one leads.
import type { NotificationItemDto } from '../commands/records';

/** What an alert adds to the badge: its count, else 1 for an amount above half a dinar. */
export function alertWeight(item: NotificationItemDto): number {
  if (item.count > 0) return item.count;
  return item.amountDzd !== undefined && item.amountDzd > 0.5 ? 1 : 0;
}

/** The alerts whose section the operator may view, in the reply's order. */
export function visibleAlerts(
  items: readonly NotificationItemDto[],
  canView: (section: string) => boolean,
): NotificationItemDto[] {
  return items.filter((item) => canView(item.section));
}

export function visibleTotal(items: readonly NotificationItemDto[]): number {
  return items.reduce((sum, item) => sum + alertWeight(item), 0);
}

/** The badge's text: the total, or "99+" above 99; null hides the badge. */
export function badgeText(total: number): string | null {
  if (total <= 0) return null;
  return total > 99 ? '99+' : String(total);
}

const ownTargets = new Set([
  'repairs_late',
  'repairs_pending',
  'factures_unpaid',
  'proforma_pending',
  'delivery_preparation',
  'purchase_orders_pending',
  'debts_overdue',
  'debts_due_soon',
  'goods_stock',
]);

const namedTargets: Readonly<Record<string, string>> = {
  parts_out_of_stock: 'parts_out',
  app_update_available: 'app_update',
};

/** The target word the frame's navigation is handed with the alert's section, if any. */
export function alertTarget(id: string): string | undefined {
  if (ownTargets.has(id)) return id;
  return Object.hasOwn(namedTargets, id) ? namedTargets[id] : undefined;
}
