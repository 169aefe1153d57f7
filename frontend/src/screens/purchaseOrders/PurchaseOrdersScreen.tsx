// The purchase orders screen: the container that joins the screen's state
// (usePurchaseOrdersScreen) to its views (the list, the order form, the delete confirmation,
// the e-mail notice).
import { InfoModal } from '../../components';
import { ListScreenDialogs } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { normalizeDocumentNumber } from '../../output/document';
import { hasPurchaseOrderFilters } from './purchaseOrderModel';
import { PurchaseOrderFormDialog } from './PurchaseOrderFormDialog';
import { PurchaseOrdersView } from './PurchaseOrdersView';
import { type PurchaseOrdersScreenServices, usePurchaseOrdersScreen } from './usePurchaseOrdersScreen';
import '../../components/listScreen/listScreen.css';
import './purchaseOrders.css';

export function PurchaseOrdersScreen(props: ScreenProps & { services?: PurchaseOrdersScreenServices }) {
  const { strings, dir, readOnly } = props;
  const orders = usePurchaseOrdersScreen(props, props.services);
  const { form } = orders;
  return (
    <>
      <PurchaseOrdersView
        strings={strings}
        dir={dir}
        readOnly={readOnly}
        formatDzd={props.formatDzd}
        filters={orders.filters}
        filtered={hasPurchaseOrderFilters(orders.filters)}
        onFilter={orders.setFilter}
        onResetFilters={orders.resetFilters}
        items={orders.list.items}
        page={orders.list.page}
        pageSize={orders.list.pageSize}
        pageCount={orders.list.pageCount}
        totalCount={orders.list.totalCount}
        loadError={orders.list.error}
        empty={orders.empty}
        onPage={orders.list.setPage}
        mailBusy={orders.mailBusy}
        onPrint={orders.printRow}
        onMail={orders.mail}
        onEdit={orders.openEdit}
        onDelete={orders.askDelete}
      />
      {form !== null && !readOnly ? (
        <PurchaseOrderFormDialog
          strings={strings}
          dir={dir}
          formatDzd={props.formatDzd}
          form={form}
          error={orders.formError}
          saving={orders.submitting}
          findSuppliers={orders.findSuppliers}
          onChange={orders.setForm}
          onCancel={orders.closeForm}
          onSave={() => orders.save(form)}
          onPrint={() => orders.printForm(form)}
        />
      ) : null}
      <ListScreenDialogs
        strings={strings}
        state={orders}
        deleteTitle={strings.purchaseOrdersDeleteTitle}
        deleteMessage={strings.purchaseOrdersDeleteMessage}
        deleteConfirm={strings.purchaseOrdersDeleteConfirm}
        cancel={strings.purchaseOrdersCancel}
        nameOf={(row) => normalizeDocumentNumber(row.numero)}
      />
      <InfoModal {...orders.gmailAlertProps} />
    </>
  );
}
