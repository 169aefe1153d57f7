// The dialogs a list screen keeps beside its list: the delete confirmation that names the
// row, the notice of a failure, and the alert of the fields a save is missing.
import { type DashboardStrings, fillTemplate } from '../../i18n';
import { ConfirmModal } from '../ConfirmModal';
import { InfoModal } from '../InfoModal';
import type { ListScreenState } from './useListScreen';

interface ListScreenDialogsProps<T extends { id: number }, F, D> {
  strings: DashboardStrings;
  state: ListScreenState<T, F, D>;
  deleteTitle: string;
  /** The confirmation's message, with {name} for the row's name. */
  deleteMessage: string;
  deleteConfirm: string;
  cancel: string;
  nameOf: (row: T) => string | undefined;
}

export function ListScreenDialogs<T extends { id: number }, F, D>({
  strings,
  state,
  deleteTitle,
  deleteMessage,
  deleteConfirm,
  cancel,
  nameOf,
}: ListScreenDialogsProps<T, F, D>) {
  return (
    <>
      <ConfirmModal
        open={state.deleting !== null}
        title={deleteTitle}
        message={fillTemplate(deleteMessage, { name: (state.deleting === null ? undefined : nameOf(state.deleting)) ?? '' })}
        confirmLabel={deleteConfirm}
        cancelLabel={cancel}
        closeLabel={strings.frameCloseAria}
        onConfirm={state.confirmDelete}
        onClose={state.cancelDelete}
      />
      <InfoModal
        open={state.notice !== null}
        title={state.notice?.title ?? ''}
        message={state.notice?.message ?? ''}
        okLabel={strings.frameInfoModalOk}
        onClose={state.closeNotice}
      />
      <InfoModal {...state.requiredAlert.validationAlertProps} />
    </>
  );
}
