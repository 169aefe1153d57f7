// The supplier list: the container that joins the list's state (useSuppliersScreen) to its
// views (the list, the supplier form, the delete confirmation and the notices).
import { ListScreenDialogs } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { SupplierFormDialog } from './SupplierFormDialog';
import { SuppliersView } from './SuppliersView';
import { type SuppliersScreenServices, useSuppliersScreen } from './useSuppliersScreen';

export interface SuppliersScreenProps extends ScreenProps {
  services?: SuppliersScreenServices | undefined;
  onOpenSupplierDetail: (supplierId: number) => void;
}

export function SuppliersScreen(props: SuppliersScreenProps) {
  const { strings, dir, readOnly } = props;
  const suppliers = useSuppliersScreen(props, props.services);
  const { form } = suppliers;
  return (
    <>
      <SuppliersView
        strings={strings}
        dir={dir}
        readOnly={readOnly}
        formatDzd={props.formatDzd}
        search={suppliers.filters.search}
        onSearch={(text) => suppliers.setFilter('search', text)}
        onResetFilters={suppliers.resetFilters}
        payableTotal={suppliers.payableTotal}
        items={suppliers.list.items}
        page={suppliers.list.page}
        pageSize={suppliers.list.pageSize}
        pageCount={suppliers.list.pageCount}
        totalCount={suppliers.list.totalCount}
        loadError={suppliers.list.error}
        empty={suppliers.empty}
        onPage={suppliers.list.setPage}
        onDetail={(row) => props.onOpenSupplierDetail(row.id)}
        onAddDebt={suppliers.addDebt}
        onChat={suppliers.chat}
        onMail={suppliers.mail}
        onEdit={suppliers.openEdit}
        onDelete={suppliers.askDelete}
      />
      {form !== null && !readOnly ? (
        <SupplierFormDialog
          strings={strings}
          dir={dir}
          draft={form}
          error={suppliers.formError}
          saving={suppliers.submitting}
          onChange={suppliers.setForm}
          onCancel={suppliers.closeForm}
          onSave={() => suppliers.save(form)}
        />
      ) : null}
      <ListScreenDialogs
        strings={strings}
        state={suppliers}
        deleteTitle={strings.suppliersDeleteTitle}
        deleteMessage={strings.suppliersDeleteMessage}
        deleteConfirm={strings.suppliersDeleteConfirm}
        cancel={strings.suppliersCancel}
        nameOf={(row) => row.name}
      />
    </>
  );
}
