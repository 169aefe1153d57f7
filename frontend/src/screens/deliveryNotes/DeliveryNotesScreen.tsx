// The delivery notes screen (section deliveryNotes): the container that joins the screen's state
// (useDeliveryNotesScreen) to its views: the list, the form, the questions and notices.
import { ConfirmModal } from '../../components';
import { ListScreenDialogs } from '../../components/listScreen';
import { searchStock } from '../../components/stockPicker';
import type { ScreenProps } from '../../frame/screenProps';
import { fillTemplate } from '../../i18n';
import { normalizeDocumentNumber } from '../../output/document';
import { ALL_STATUSES, hasNoteFilters } from './deliveryNoteForm';
import { DeliveryNoteFormDialog } from './DeliveryNoteFormDialog';
import { DeliveryNotesView } from './DeliveryNotesView';
import { type DeliveryNotesServices, useDeliveryNotesScreen } from './useDeliveryNotesScreen';

export function DeliveryNotesScreen(props: ScreenProps & { services?: DeliveryNotesServices }) {
  const { strings, dir, readOnly, formatDzd } = props;
  const notes = useDeliveryNotesScreen(props, props.services);
  return (
    <>
      <DeliveryNotesView
        strings={strings}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        canConvert={props.canConvertToFacture}
        search={notes.filters.search ?? ''}
        status={notes.filters.status ?? ALL_STATUSES}
        filtered={hasNoteFilters(notes.filters)}
        onSearch={(text) => notes.setFilter('search', text)}
        onStatus={(status) => notes.setFilter('status', status)}
        onResetFilters={notes.resetFilters}
        items={notes.list.items}
        empty={notes.empty}
        loadError={notes.list.error}
        page={notes.list.page}
        pageCount={notes.list.pageCount}
        pageSize={notes.list.pageSize}
        totalCount={notes.list.totalCount}
        onPage={notes.list.setPage}
        convertBusy={notes.convertBusy}
        onPrint={notes.printRow}
        onConvert={notes.askConvert}
        onEdit={notes.openEdit}
        onDelete={notes.askDelete}
      />
      {notes.form !== null && !readOnly ? (
        <DeliveryNoteFormDialog
          strings={strings}
          dir={dir}
          formatDzd={formatDzd}
          form={notes.form}
          error={notes.formError}
          saving={notes.submitting}
          stock={notes.stock}
          searchStock={searchStock}
          pickerLine={notes.pickerLine}
          availableOf={notes.availableOf}
          lines={notes.lines}
          onChange={notes.setForm}
          onCancel={notes.closeForm}
          onSave={() => notes.form !== null && notes.save(notes.form)}
        />
      ) : null}
      <ConfirmModal
        open={notes.converting !== null}
        title={strings.deliveryNotesConvertTitle}
        message={fillTemplate(strings.deliveryNotesConvertMessage, { numero: normalizeDocumentNumber(notes.converting?.numero ?? '') })}
        confirmLabel={strings.deliveryNotesConvertConfirm}
        cancelLabel={strings.deliveryNotesCancel}
        closeLabel={strings.frameCloseAria}
        onConfirm={notes.confirmConvert}
        onClose={notes.closeConvert}
      />
      <ListScreenDialogs
        strings={strings}
        state={notes}
        deleteTitle={strings.deliveryNotesDeleteTitle}
        deleteMessage={strings.deliveryNotesDeleteMessage}
        deleteConfirm={strings.deliveryNotesDeleteConfirm}
        cancel={strings.deliveryNotesCancel}
        nameOf={(note) => normalizeDocumentNumber(note.numero)}
      />
    </>
  );
}
