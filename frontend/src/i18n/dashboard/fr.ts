// The French table of the dashboard page. Many of its texts are written without accents, as
// the shops have always seen them; keep them as they are. Its texts live with their areas
// (`<area>/fr.ts`); this file joins them.

import { fr as frame } from './frame/fr';
import { fr as home } from './home/fr';
import { fr as repairs } from './repairs/fr';
import { fr as settings } from './settings/fr';
import { fr as session } from './session/fr';
import { fr as accounts } from './accounts/fr';
import { fr as goods } from './goods/fr';
import { fr as parts } from './parts/fr';
import { fr as debts } from './debts/fr';
import { fr as customers } from './customers/fr';
import { fr as sales } from './sales/fr';
import { fr as cash } from './cash/fr';
import { fr as invoices } from './invoices/fr';
import { fr as proformas } from './proformas/fr';
import { fr as receipts } from './receipts/fr';
import { fr as suppliers } from './suppliers/fr';
import { fr as purchaseOrders } from './purchaseOrders/fr';
import { fr as deliveryNotes } from './deliveryNotes/fr';
import type { DashboardStrings } from './types';

export const fr: DashboardStrings = { ...frame, ...home, ...repairs, ...settings, ...session, ...accounts, ...goods, ...parts, ...debts, ...customers, ...sales, ...cash, ...invoices, ...proformas, ...receipts, ...suppliers, ...purchaseOrders, ...deliveryNotes };
