// The Arabic table of the dashboard page: the default language, written right to left. It
// gives the shape that every other language table follows (`DashboardStrings`). Its texts live
// with their areas (`<area>/ar.ts`); this file joins them.

import { ar as frame } from './frame/ar';
import { ar as home } from './home/ar';
import { ar as repairs } from './repairs/ar';
import { ar as settings } from './settings/ar';
import { ar as session } from './session/ar';
import { ar as accounts } from './accounts/ar';
import { ar as goods } from './goods/ar';
import { ar as parts } from './parts/ar';
import { ar as debts } from './debts/ar';
import { ar as customers } from './customers/ar';
import { ar as sales } from './sales/ar';
import { ar as cash } from './cash/ar';
import { ar as invoices } from './invoices/ar';
import { ar as proformas } from './proformas/ar';
import { ar as receipts } from './receipts/ar';
import { ar as suppliers } from './suppliers/ar';
import { ar as purchaseOrders } from './purchaseOrders/ar';
import { ar as deliveryNotes } from './deliveryNotes/ar';

export const ar = { ...frame, ...home, ...repairs, ...settings, ...session, ...accounts, ...goods, ...parts, ...debts, ...customers, ...sales, ...cash, ...invoices, ...proformas, ...receipts, ...suppliers, ...purchaseOrders, ...deliveryNotes };
