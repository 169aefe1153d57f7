// The customers screen: the container that joins the screen's state (useCustomersScreen) to
// its views (the figures and the list, the history, the customer form) and its notices.
import { InfoModal } from '../../components';
import type { ScreenProps } from '../../frame/screenProps';
import { CustomerFormDialog } from './CustomerFormDialog';
import { CustomerHistoryDialog } from './CustomerHistoryDialog';
import { CustomersView } from './CustomersView';
import { type CustomersScreenServices, customersPageServices, useCustomersScreen } from './useCustomersScreen';
import '../../components/listScreen/listScreen.css';
import './customers.css';

export function CustomersScreen(props: ScreenProps & { services?: CustomersScreenServices }) {
  const { strings, language, dir, readOnly } = props;
  const customers = useCustomersScreen(props, props.services ?? customersPageServices);
  const { list, form, history } = customers;
  return (
    <>
      <CustomersView
        strings={strings}
        dir={dir}
        readOnly={readOnly}
        formatDzd={props.formatDzd}
        figures={customers.figures}
        figuresBusy={customers.figuresBusy}
        filters={customers.filters}
        onFilter={customers.setFilter}
        onResetFilters={customers.resetFilters}
        onShowHidden={customers.showHidden}
        items={list.items}
        page={list.page}
        pageSize={list.pageSize}
        pageCount={list.pageCount}
        totalCount={list.totalCount}
        loadError={list.error}
        empty={customers.empty}
        onPage={list.setPage}
        onHistory={customers.openHistory}
        onRename={customers.openRename}
        onChat={customers.chat}
        onHide={customers.hide}
      />
      {form !== null && !readOnly ? (
        <CustomerFormDialog
          strings={strings}
          dir={dir}
          mode={form.mode}
          draft={form.draft}
          error={customers.formError}
          saving={customers.submitting}
          onChange={customers.setDraft}
          onCancel={customers.closeForm}
          onSave={() => customers.save(form)}
        />
      ) : null}
      {history !== null ? (
        <CustomerHistoryDialog
          strings={strings}
          language={language}
          dir={dir}
          formatDzd={props.formatDzd}
          history={history}
          onClose={customers.closeHistory}
        />
      ) : null}
      <InfoModal
        open={customers.notice !== null}
        title={customers.notice?.title ?? ''}
        message={customers.notice?.message ?? ''}
        okLabel={strings.frameInfoModalOk}
        onClose={customers.closeNotice}
      />
      <InfoModal {...customers.requiredAlert.validationAlertProps} />
    </>
  );
}
