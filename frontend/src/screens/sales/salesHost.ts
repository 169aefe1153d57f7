// What the two hosts of the sales screens do with a write: the ticket's rows go to the back
// end in one command, a deletion goes by id, and after either every window hears that the
// register changed and the workspace is read again (not waited for).
import type { SaleRowDto } from '../../commands/records';
import { saleDelete, saleTicketCommit } from '../../commands/wrappers/sales';
import { emit } from '../../ipc';
import { SALES_CHANGED_EVENT } from '../../shared/pageEvents';

export interface SalesHost {
  /** Hands the ticket's rows to the back end; resolves with the created rows' ids in order. */
  persistTicket: (lines: SaleRowDto[]) => Promise<number[]>;
  persistDelete: (id: number) => Promise<void>;
  /** The register changed: this page reloads it and the other windows hear it. */
  salesChanged: () => void;
}

/** Tells every window that the register changed; a failure to tell is ignored. */
export function announceSalesChanged(): void {
  emit(SALES_CHANGED_EVENT, {}).catch(() => {});
}

export function salesHost(onChanged: () => void, refreshWorkspace: () => Promise<void>): SalesHost {
  const salesChanged = () => {
    onChanged();
    announceSalesChanged();
  };
  return {
    salesChanged,
    persistTicket: async (lines) => {
      const created = await saleTicketCommit(lines);
      salesChanged();
      void refreshWorkspace().catch(() => {});
      return (Array.isArray(created) ? created : []).map((row) => row.id);
    },
    persistDelete: async (id) => {
      await saleDelete(id);
      salesChanged();
      void refreshWorkspace().catch(() => {});
    },
  };
}
