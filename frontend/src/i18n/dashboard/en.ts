// The English table of the dashboard page: every entry of the Arabic table in English. Its
// texts live with their areas (`<area>/en.ts`); this file joins them.

import { en as frame } from './frame/en';
import { en as home } from './home/en';
import { en as repairs } from './repairs/en';
import { en as settings } from './settings/en';
import { en as session } from './session/en';
import { en as accounts } from './accounts/en';
import { en as goods } from './goods/en';
import { en as parts } from './parts/en';
import { en as debts } from './debts/en';
import { en as customers } from './customers/en';
import { en as sales } from './sales/en';
import { en as cash } from './cash/en';
import { en as invoices } from './invoices/en';
import { en as proformas } from './proformas/en';
import { en as receipts } from './receipts/en';
import { en as suppliers } from './suppliers/en';
import { en as purchaseOrders } from './purchaseOrders/en';
import { en as deliveryNotes } from './deliveryNotes/en';
import type { DashboardStrings } from './types';

export const en: DashboardStrings = { ...frame, ...home, ...repairs, ...settings, ...session, ...accounts, ...goods, ...parts, ...debts, ...customers, ...sales, ...cash, ...invoices, ...proformas, ...receipts, ...suppliers, ...purchaseOrders, ...deliveryNotes };
