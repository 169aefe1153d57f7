// The Spanish table of the dashboard page: every entry replaced but `frameProName` and `frameProRole`,
// which read in English. Its texts live with their areas (`<area>/es.ts`); this file joins them.

import { es as frame } from './frame/es';
import { es as home } from './home/es';
import { es as repairs } from './repairs/es';
import { es as settings } from './settings/es';
import { es as session } from './session/es';
import { es as accounts } from './accounts/es';
import { es as goods } from './goods/es';
import { es as parts } from './parts/es';
import { es as debts } from './debts/es';
import { es as customers } from './customers/es';
import { es as sales } from './sales/es';
import { es as cash } from './cash/es';
import { es as invoices } from './invoices/es';
import { es as proformas } from './proformas/es';
import { es as receipts } from './receipts/es';
import { es as suppliers } from './suppliers/es';
import { es as purchaseOrders } from './purchaseOrders/es';
import { es as deliveryNotes } from './deliveryNotes/es';
import type { DashboardStrings } from './types';

export const es: DashboardStrings = { ...frame, ...home, ...repairs, ...settings, ...session, ...accounts, ...goods, ...parts, ...debts, ...customers, ...sales, ...cash, ...invoices, ...proformas, ...receipts, ...suppliers, ...purchaseOrders, ...deliveryNotes };
