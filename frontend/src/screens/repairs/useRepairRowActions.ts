// The actions of a row of the repairs list: the status change (with the question before a
// cancellation), the delete question and its refusal, the payments window, and the chat
// message that tells the customer the repair is ready.
import { useRef, useState } from 'react';
import { repairDelete, type RepairRecord, repairStatusUpdate } from '../../commands';
import type { RepairDto } from '../../commands/records';
import type { FrameConfirm } from '../../components/FrameConfirm';
import { repairCountDelta, type RollupsCorrection, statusChangeDelta } from '../../frame/rollupCorrections';
import type { DashboardStrings } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { isCancelled, remainingDzd } from './repairForm';

export interface RepairRowActionsOptions {
  strings: DashboardStrings;
  readOnly: boolean;
  openChat: (phone: string, message: string) => Promise<boolean>;
  shopName: () => Promise<string>;
  confirm: FrameConfirm;
  showNotice: (title: string, message: string) => void;
  /** Called after a status change or a delete went through. */
  onWritten: () => void;
  /** Corrects the frame's roll-ups at once; returns what undoes it. */
  correctRollups: (correction: RollupsCorrection) => () => void;
  /** What was paid so far on a repair. */
  paidOf: (repairId: number) => number;
  today: () => string;
}

export function useRepairRowActions(options: RepairRowActionsOptions) {
  const { strings, readOnly, confirm } = options;
  const [paying, setPaying] = useState<RepairDto | null>(null);
  const [busyStatus, setBusyStatus] = useState<number | null>(null);

  /** Gives a repair a new status; entering the cancelled one asks first. */
  const changeStatus = (repair: Pick<RepairRecord, 'id' | 'status' | 'price'>, status: string) => {
    if (readOnly || status === repair.status) return;
    const run = async () => {
      setBusyStatus(repair.id);
      const undo = options.correctRollups((held) =>
        statusChangeDelta(held, repair.status, status, remainingDzd(repair.price, options.paidOf(repair.id))),
      );
      try {
        await repairStatusUpdate(repair.id, status);
        options.onWritten();
      } catch (failure) {
        undo();
        options.showNotice(strings.frameInfoModalTitle, failureText(failure, strings.repairsStatusFailed));
      } finally {
        setBusyStatus(null);
      }
    };
    if (isCancelled(status) && !isCancelled(repair.status)) {
      confirm.askConfirm({
        title: strings.repairsCancelTitle,
        message: strings.repairsCancelMessage,
        confirmLabel: strings.repairsCancelConfirm,
        cancelLabel: strings.repairsCancelKeep,
        action: run,
      });
      return;
    }
    void run();
  };

  const askDelete = (repair: RepairDto) => {
    if (readOnly) return;
    confirm.askConfirm({
      title: strings.repairsDeleteTitle,
      message: strings.repairsDeleteMessage,
      confirmLabel: strings.repairsDeleteConfirm,
      action: async () => {
        const undo = options.correctRollups(() => repairCountDelta(repair.status, repair.date, options.today(), -1));
        try {
          await repairDelete(repair.id);
          options.onWritten();
        } catch (failure) {
          undo();
          // The refusal (payments still on the repair, say) is shown as the back end wrote it.
          options.showNotice(strings.frameInfoModalTitle, failureText(failure, strings.repairsDeleteFailed));
        }
      },
    });
  };

  // The message is written in the language of the moment it is sent, after the shop's name
  // has come back.
  const latestStrings = useRef(strings);
  latestStrings.current = strings;
  const chat = async (repair: RepairDto) => {
    const shop = await options.shopName().catch(() => '');
    const message = latestStrings.current.repairsReadyMessage(repair.client.trim(), repair.device.trim(), shop);
    const opened = await options.openChat(repair.phone, message);
    if (!opened) options.showNotice(strings.frameInfoModalTitle, strings.repairsWhatsappInvalidPhone);
  };

  return {
    paying,
    openPayments: (row: RepairDto) => {
      if (!readOnly) setPaying(row);
    },
    closePayments: () => setPaying(null),
    busyStatus,
    changeStatus,
    askDelete,
    chat: (row: RepairDto) => void chat(row),
  };
}
