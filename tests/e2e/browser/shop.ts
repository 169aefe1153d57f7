// The generated shop of the benchmarks (tests/support/shop) written into a test host's data
// folder before the host starts, by the build's tolvane-shop-fill.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { StartOptions } from './testHost';
import { repoRoot } from './testHost';

const fillBinary = process.env.TOLVANE_SHOP_FILL ?? join(repoRoot, 'build/default/bench/tolvane-shop-fill');

/** How many invoices and proformas the shop holds in place of the small shop's few. */
export interface GeneratedDocuments {
  invoices: number;
  proformas: number;
}

/** How many suppliers the shop holds beyond its four, and how many purchase orders. */
export interface GeneratedSuppliers {
  suppliers: number;
  purchaseOrders: number;
}

/**
 * The host's start option that fills its new data folder with a shop of `repairs` repairs,
 * and, when asked, `debts` manual debts with their payments beside a few customers and sales,
 * `documents` invoices and proformas in place of the small shop's few, and more suppliers
 * with purchase orders.
 */
export function generatedShop(
  repairs: number,
  debts?: number,
  documents?: GeneratedDocuments,
  suppliers?: GeneratedSuppliers,
): Pick<StartOptions, 'prepare'> {
  return {
    prepare: async (folders) => {
      if (!existsSync(fillBinary)) {
        throw new Error(`No shop filler at ${fillBinary}: build it (cmake --build --preset default) or set TOLVANE_SHOP_FILL`);
      }
      const counts = debts === undefined ? [repairs] : [repairs, debts];
      const docs = suppliers !== undefined ? (documents ?? { invoices: 0, proformas: 0 }) : documents;
      if (docs !== undefined) counts.push(...(debts === undefined ? [0] : []), docs.invoices, docs.proformas);
      if (suppliers !== undefined) counts.push(suppliers.suppliers, suppliers.purchaseOrders);
      await promisify(execFile)(fillBinary, counts.map(String), { env: { ...process.env, ...folders } });
    },
  };
}
