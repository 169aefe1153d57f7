// Which corrections of the frame's roll-ups a repair action makes while the back end works on
// it (frame/rollupCorrections.ts): the figures move at once and come back if the action fails;
// the reload after a success replaces them.
import { paymentDelta, repairCountDelta, type RollupsCorrection, statusChangeDelta } from '../../frame/rollupCorrections';
import { amountDzd, isCancelled, type RepairDraft, remainingDzd } from './repairForm';

export interface SaveCorrections {
  /** Made when the save starts. */
  atStart: RollupsCorrection;
  /** Made once the save went through: the deposit's payment, when the save records one. */
  afterSave: RollupsCorrection | null;
}

/**
 * A form save: a new repair is counted; a stored one whose status changes moves its counters
 * (and its balance, into or out of the cancelled status). A deposit saved with a new repair,
 * or with a stored one that had no payment, is a payment of the repair's day.
 */
export function repairSaveCorrections(draft: RepairDraft, isNew: boolean, paid: number, today: string): SaveCorrections {
  const { record } = draft;
  const atStart: RollupsCorrection = (held) =>
    isNew
      ? repairCountDelta(record.status, record.date, today, 1)
      : draft.openedStatus.trim() === record.status.trim()
        ? {}
        : statusChangeDelta(held, draft.openedStatus, record.status, remainingDzd(record.price, paid));
  const deposit = isCancelled(record.status) ? 0 : amountDzd(record.deposit);
  const recordsDeposit = deposit > 0 && (isNew || paid <= 0);
  return {
    atStart,
    afterSave: recordsDeposit ? (held) => paymentDelta(held, deposit, record.date, today) : null,
  };
}
