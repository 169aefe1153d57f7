// The dialogs a stock screen keeps beside its list: the delete confirmation that names the
// row, the notice of a failure, and the alert of the fields a save is missing.
import { ConfirmModal } from '../../components/ConfirmModal';
import { InfoModal } from '../../components/InfoModal';
import { type DashboardStrings, fillTemplate } from '../../i18n';
import type { StockRow, StockScreenState } from './useStockScreen';

/** A roll-up figure of the frame, zero while it has none. */
export const stockFigure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

export interface StockDialogsProps<T extends StockRow, F, D> {
  strings: DashboardStrings;
  state: StockScreenState<T, F, D>;
  deleteTitle: string;
  /** The confirmation's message, with {name} for the row's name. */
  deleteMessage: string;
  deleteConfirm: string;
  cancel: string;
  nameOf: (row: T) => string | undefined;
}

export function StockDialogs<T extends StockRow, F, D>({ strings, state, deleteTitle, deleteMessage, deleteConfirm, cancel, nameOf }: StockDialogsProps<T, F, D>) {
  return (
    <>
      <ConfirmModal
        open={state.deleting !== null}
        title={deleteTitle}
        message={fillTemplate(deleteMessage, { name: (state.deleting === null ? undefined : nameOf(state.deleting)) ?? '' })}
        confirmLabel={deleteConfirm}
        cancelLabel={cancel}
        closeLabel={strings.closeAria}
        onConfirm={state.confirmDelete}
        onClose={state.cancelDelete}
      />
      <InfoModal
        open={state.notice !== null}
        title={state.notice?.title ?? ''}
        message={state.notice?.message ?? ''}
        okLabel={strings.infoModalOk}
        onClose={state.closeNotice}
      />
      <InfoModal {...state.requiredAlert.validationAlertProps} />
    </>
  );
}
