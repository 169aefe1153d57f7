// The screen of invoices or of proformas: the container that joins the list, the form, the row
// actions and the stock to their views and dialogs. The kind's rules say what differs.
import { customerPickerSearch } from '../../commands';
import { ConfirmModal, InfoModal } from '../../components';
import { type ListScreenServices, pageServices } from '../../components/listScreen';
import { searchStock, useStockLists } from '../../components/stockPicker';
import type { ScreenProps } from '../../frame/screenProps';
import { fillTemplate } from '../../i18n';
import { normalizeDocumentNumber } from '../../output/document';
import type { SendPdfByGmail } from '../../output/useGmailSend';
import { DocumentFormDialog } from './DocumentFormDialog';
import { formTotals } from './documentForm';
import type { DocumentKindRules } from './documentKinds';
import { DocumentsListView } from './DocumentsListView';
import { useDocumentForm } from './useDocumentForm';
import { ALL_STATUSES, useDocumentList } from './useDocumentList';
import { type DocumentOutput, pageOutput, useDocumentRowActions } from './useDocumentRowActions';

/** What the screen does with the outside world beyond its commands; the page's own by default. */
export interface DocumentsScreenServices extends ListScreenServices, DocumentOutput {
  sendMail?: SendPdfByGmail;
}

export const pageDocumentServices: DocumentsScreenServices = { ...pageServices, ...pageOutput };

const numberOr = (numero: string) => (numero.trim() === '' ? '#' : normalizeDocumentNumber(numero));

export function DocumentsScreen({ rules, services = pageDocumentServices, ...props }: ScreenProps & { rules: DocumentKindRules; services?: DocumentsScreenServices }) {
  const { strings, dir, formatDzd, readOnly } = props;
  const texts = rules.texts(strings);
  const stock = useStockLists(props.pageActive);
  const list = useDocumentList(rules, texts, props, services);
  const afterWrite = () => {
    stock.reload();
    list.list.reload();
    void props.onWorkspaceRefresh();
  };
  const hooks = { afterWrite, reloadList: list.list.reload, reloadStock: stock.reload, latest: list.latest, now: services.now };
  const form = useDocumentForm(rules, texts, props, hooks);
  const actions = useDocumentRowActions(rules, props, hooks, services, services.sendMail);

  return (
    <>
      <DocumentsListView
        texts={texts}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        canConvert={props.canConvertToDeliveryNote}
        search={list.filters.search ?? ''}
        status={list.filters.status ?? ALL_STATUSES}
        onSearch={list.setSearch}
        onStatus={list.setStatus}
        items={list.list.items}
        loading={list.list.shownFilters === null && list.list.error === null}
        page={list.list.page}
        pageCount={list.list.pageCount}
        totalCount={list.list.totalCount}
        pageSize={list.list.pageSize}
        onPage={list.list.setPage}
        mailBusy={actions.mailBusy}
        convertBusy={actions.convertBusy}
        onPrint={actions.printRow}
        onMail={actions.mail}
        onConvert={actions.askConvert}
        onEdit={(row) => void form.openEdit(row)}
        onDelete={actions.askDelete}
      />
      {form.form !== null && !readOnly ? (
        <DocumentFormDialog
          texts={texts}
          dir={dir}
          formatDzd={formatDzd}
          form={form.form}
          totals={formTotals(form.form, form.form.items)}
          withOptions={rules.hasOptions}
          lock={form.lock}
          saving={form.saving}
          directory={form.directory}
          searchCustomers={customerPickerSearch}
          stock={stock.stock}
          searchStock={searchStock}
          pickerLine={form.pickerLine}
          lines={form.lines}
          onChange={form.change}
          onClose={form.close}
          onSave={form.save}
          onPrint={() => form.form !== null && void actions.print(form.form)}
          onCancelInvoice={form.openCancel}
        />
      ) : null}
      <ConfirmModal
        open={form.askCancel}
        title="Annuler la facture"
        message={`La facture ${numberOr(form.form?.numero ?? '')} sera marquée « annulée ». Cette opération est tracée et irréversible. Continuer ?`}
        confirmLabel="Annuler la facture"
        cancelLabel={texts.cancel}
        onConfirm={form.confirmCancel}
        onClose={form.closeCancel}
      />
      <ConfirmModal
        open={actions.converting !== null}
        title={texts.convertTitle}
        message={fillTemplate(texts.convertMessage, { numero: numberOr(actions.converting?.numero ?? '') })}
        confirmLabel={texts.convertConfirm}
        cancelLabel={texts.cancel}
        onConfirm={actions.confirmConvert}
        onClose={actions.closeConvert}
      />
      <ConfirmModal
        open={actions.deleting !== null}
        title={texts.deleteTitle}
        message={fillTemplate(texts.deleteMessage, { numero: numberOr(actions.deleting?.numero ?? '') })}
        confirmLabel={texts.deleteConfirm}
        cancelLabel={texts.cancel}
        onConfirm={actions.confirmDelete}
        onClose={actions.closeDelete}
      />
      <InfoModal
        open={form.failure !== null}
        title="Enregistrement impossible"
        message={form.failure?.message ?? ''}
        okLabel={texts.cancel}
        onClose={form.closeFailure}
      />
      <InfoModal {...form.requiredAlert.validationAlertProps} />
      <InfoModal {...actions.alertProps} />
      <InfoModal {...actions.gmailAlertProps} />
    </>
  );
}
