// Repair tickets and their payments.
import { callCommand } from '../callCommand';
import type { RepairDto, RepairListFiltersDto, RepairPaymentInsert, RepairPaymentUpdate } from '../records';

export const repairListPage = (filters: RepairListFiltersDto, page: number, pageSize: number) =>
  callCommand('repair_list_page', { filters, page, pageSize });

export const repairStats = (filters: RepairListFiltersDto) => callCommand('repair_stats', { filters });

export const repairGetById = (id: number) => callCommand('repair_get_by_id', { id });

/** Saves a repair built with `toRepairPayload`: a new one for id 0, else an edit. */
export const repairUpsert = (repair: RepairDto) => callCommand('repair_upsert', { repair });

/**
 * Gives a repair a new status. When the back end refuses the status change, the repair is
 * read again and saved whole with the new status; when it no longer exists, the refusal of
 * the status change is the failure.
 */
export async function repairStatusUpdate(id: number, status: string): Promise<RepairDto> {
  try {
    return await callCommand('repair_status_update', { id, status });
  } catch (refusal) {
    const current = await callCommand('repair_get_by_id', { id });
    if (current === null) throw refusal;
    return callCommand('repair_upsert', { repair: { ...current, status } });
  }
}

export const repairDelete = (id: number) => callCommand('repair_delete', { id });

export const repairPaymentAdd = (payload: RepairPaymentInsert) => callCommand('repair_payment_add', { payload });

export const repairPaymentUpdate = (payload: RepairPaymentUpdate) =>
  callCommand('repair_payment_update', { payload });

export const repairPaymentDelete = (id: number) => callCommand('repair_payment_delete', { id });

export const repairPaymentTotalsList = () => callCommand('repair_payment_totals_list');
