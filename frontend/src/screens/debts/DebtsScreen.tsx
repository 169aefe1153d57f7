// The debts screen: the container that joins the screen's state (useDebtsScreen) to its views
// (the list, the form, the payment, the delete confirmation).
import { customerPickerSearch } from '../../commands';
import type { ScreenProps } from '../../frame/screenProps';
import { ListScreenDialogs } from '../../components/listScreen';
import { DebtFormDialog } from './DebtFormDialog';
import { DebtPayDialog } from './DebtPayDialog';
import { DebtsView } from './DebtsView';
import { type DebtsScreenServices, useDebtsScreen } from './useDebtsScreen';

export function DebtsScreen(props: ScreenProps & { services?: DebtsScreenServices }) {
  const { strings, language, dir, readOnly, formatDzd } = props;
  const debts = useDebtsScreen(props, props.services);
  return (
    <>
      <DebtsView
        strings={strings}
        language={language}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        figures={debts.figures}
        rollups={props.workspace.rollups}
        filters={debts.filters}
        onFilter={debts.setFilter}
        onResetFilters={debts.resetFilters}
        items={debts.list.items}
        page={debts.list.page}
        pageSize={debts.list.pageSize}
        pageCount={debts.list.pageCount}
        totalCount={debts.list.totalCount}
        loadError={debts.list.error}
        empty={debts.empty}
        onPage={debts.list.setPage}
        onPay={debts.openPay}
        onEdit={debts.openEdit}
        onDelete={debts.askDelete}
      />
      {debts.form !== null && !readOnly ? (
        <DebtFormDialog
          strings={strings}
          language={language}
          dir={dir}
          form={debts.form}
          error={debts.formError}
          saving={debts.submitting}
          searchCustomers={customerPickerSearch}
          onChange={debts.setForm}
          onCancel={debts.closeForm}
          onSave={() => debts.form !== null && debts.save(debts.form)}
        />
      ) : null}
      {debts.paying !== null && debts.payDraft !== null && !readOnly ? (
        <DebtPayDialog
          strings={strings}
          language={language}
          dir={dir}
          formatDzd={formatDzd}
          debt={debts.paying}
          draft={debts.payDraft}
          supplier={debts.paySupplier}
          error={debts.payError}
          saving={debts.paySubmitting}
          methodsFromHistory={debts.noHistory}
          pickerRevision={debts.pickerRevision}
          onPickerChanged={debts.bumpPicker}
          onChange={debts.setPayDraft}
          onCancel={debts.closePay}
          onPay={debts.submitPay}
        />
      ) : null}
      <ListScreenDialogs
        strings={strings}
        state={debts}
        deleteTitle={strings.debtsDeleteTitle}
        deleteMessage={strings.debtsDeleteMessage}
        deleteConfirm={strings.debtsDeleteConfirm}
        cancel={strings.debtsCancel}
        nameOf={(debt) => debt.name}
      />
    </>
  );
}
