// The goods receipts screen (section inventoryReceipts): the container that joins the screen's
// state (useReceiptsScreen) to its views (the list, the form) and its questions (validate,
// cancel, delete).
import { suppliersListPage, suppliersSearch } from '../../commands';
import { ConfirmModal, PdfAttachment, receiptPdfTarget } from '../../components';
import { ListScreenDialogs } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { fillTemplate } from '../../i18n';
import { goodTitle, searchStock } from '../../components/stockPicker';
import { ReceiptFormDialog, type StockItemChoice } from './ReceiptFormDialog';
import { paidAtDoor, type ReceiptLineKind, receiptTotals } from './receiptForm';
import { ReceiptsView } from './ReceiptsView';
import { type ReceiptsScreenServices, useReceiptsScreen } from './useReceiptsScreen';

/** The supplier picker: the register's first suppliers for a blank text, else what the text finds. */
const SUPPLIER_FIRST_ROWS = 40;
const SUPPLIER_SEARCH_ROWS = 50;

async function searchSuppliers(text: string) {
  const query = text.trim();
  if (query === '') return (await suppliersListPage({ search: '' }, 1, SUPPLIER_FIRST_ROWS)).items;
  return suppliersSearch(query, SUPPLIER_SEARCH_ROWS);
}

async function searchStockItems(kind: ReceiptLineKind, text: string): Promise<StockItemChoice[]> {
  const found = await searchStock(text);
  if (kind === 'part') {
    return found.parts.map((part) => ({ id: part.id, kind, label: part.name.trim(), quantity: part.quantity, buyPrice: part.buyPrice, sellPrice: part.sellPrice }));
  }
  return found.goods.map((good) => ({ id: good.id, kind, label: goodTitle(good), quantity: good.quantity, buyPrice: good.buyPrice, sellPrice: good.sellPrice }));
}

export function ReceiptsScreen(props: ScreenProps & { services?: ReceiptsScreenServices }) {
  const { strings, language, dir, readOnly, formatDzd } = props;
  const receipts = useReceiptsScreen(props, props.services);
  const { form, question, cancelling } = receipts;
  const totals = form === null ? null : receiptTotals(form);
  return (
    <>
      <ReceiptsView
        strings={strings}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        filters={receipts.filters}
        onFilter={receipts.setFilter}
        onResetFilters={receipts.resetFilters}
        items={receipts.list.items}
        page={receipts.list.page}
        pageSize={receipts.list.pageSize}
        pageCount={receipts.list.pageCount}
        totalCount={receipts.list.totalCount}
        loadError={receipts.list.error}
        empty={receipts.empty}
        onPage={receipts.list.setPage}
        onPrint={receipts.printRow}
        onEdit={receipts.openEdit}
        onCancel={receipts.askCancel}
        onDelete={receipts.askDelete}
      />
      {form !== null && totals !== null && !readOnly ? (
        <ReceiptFormDialog
          strings={strings}
          language={language}
          dir={dir}
          formatDzd={formatDzd}
          form={form}
          totals={totals}
          paid={paidAtDoor(form, totals.ttc)}
          error={receipts.formError}
          saving={receipts.busy}
          searchSuppliers={searchSuppliers}
          searchStock={searchStockItems}
          onChange={receipts.setForm}
          onClose={receipts.closeForm}
          onSave={receipts.saveDraft}
          onValidate={receipts.askValidate}
          onCancelReceipt={() => receipts.askCancel(form)}
          onPrint={receipts.printForm}
          attachment={
            <PdfAttachment
              strings={strings}
              label={strings.framePdfReceiptLabel}
              target={form.id > 0 ? receiptPdfTarget(form.id) : null}
              fileName={form.receiptPdf}
              onChanged={(name) => receipts.setForm((current) => (current === null ? current : { ...current, receiptPdf: name }))}
              disabled={receipts.busy}
            />
          }
        />
      ) : null}
      <ConfirmModal
        open={question !== null}
        title={strings.receiptsValidateTitle}
        message={fillTemplate(strings.receiptsValidateMessage, {
          lines: String(question?.lines ?? 0),
          paid: formatDzd(question?.paid ?? 0),
          rest: formatDzd(question?.rest ?? 0),
          supplier: form?.supplier.trim() ?? '',
        })}
        confirmLabel={strings.receiptsValidateConfirm}
        cancelLabel={strings.receiptsCancel}
        closeLabel={strings.frameCloseAria}
        onConfirm={receipts.confirmValidate}
        onClose={receipts.closeValidate}
      />
      <ConfirmModal
        open={cancelling !== null}
        title={strings.receiptsCancelTitle}
        message={fillTemplate(strings.receiptsCancelMessage, { numero: cancelling?.numero ?? '' })}
        confirmLabel={strings.receiptsCancelConfirm}
        cancelLabel={strings.receiptsCancel}
        closeLabel={strings.frameCloseAria}
        onConfirm={receipts.confirmCancel}
        onClose={receipts.closeCancel}
      />
      <ListScreenDialogs
        strings={strings}
        state={receipts}
        deleteTitle={strings.receiptsDeleteTitle}
        deleteMessage={strings.receiptsDeleteMessage}
        deleteConfirm={strings.receiptsDeleteConfirm}
        cancel={strings.receiptsCancel}
        nameOf={(row) => row.numero}
      />
    </>
  );
}
