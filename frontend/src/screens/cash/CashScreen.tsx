// The cash screen: the container that joins the screen's state (useCashScreen) to its views
// (the drawer strip, figures, breakdown and journal; the drawer dialogs; the movement form;
// the row's details, the delete question and the notices).
import { ConfirmModal, InfoModal } from '../../components';
import type { ScreenProps } from '../../frame/screenProps';
import { CashDrawerDialog } from './CashDrawerDialog';
import { CashMovementForm } from './CashMovementForm';
import { CashView } from './CashView';
import { rowDetails } from './cashFigures';
import { type CashScreenServices, CASH_PAGE_SIZE, useCashScreen } from './useCashScreen';

export function CashScreen(props: ScreenProps & { services?: CashScreenServices }) {
  const { strings, language, dir, readOnly, formatDzd } = props;
  const cash = useCashScreen(props, props.services);
  const deleting = cash.deleting;
  return (
    <>
      <CashView
        strings={strings}
        language={language}
        dir={dir}
        formatDzd={formatDzd}
        readOnly={readOnly}
        drawer={cash.drawer}
        drawerBusy={cash.drawerBusy}
        onDrawer={cash.startDrawer}
        figures={cash.figures}
        summary={cash.summary}
        filters={cash.filters}
        onFilter={cash.setFilter}
        onResetFilters={cash.resetFilters}
        loaded={cash.loaded}
        loadError={cash.loadError}
        rows={cash.rows}
        balances={cash.balances}
        page={cash.page}
        pageSize={CASH_PAGE_SIZE}
        pageCount={cash.pageCount}
        totalCount={cash.totalCount}
        onPage={cash.setPage}
        deleteRunning={cash.deleteRunning}
        onView={cash.viewRow}
        onEdit={cash.editRow}
        onDelete={cash.askDelete}
      />
      {cash.dialog !== null && !readOnly ? (
        <CashDrawerDialog
          strings={strings}
          dir={dir}
          formatDzd={formatDzd}
          dialog={cash.dialog}
          drawer={cash.drawer}
          busy={cash.drawerBusy}
          onChange={cash.setDialog}
          onConfirm={cash.confirmDrawer}
          onCancel={cash.closeDialog}
        />
      ) : null}
      {cash.form !== null && !readOnly ? (
        <CashMovementForm
          strings={strings}
          language={language}
          dir={dir}
          draft={cash.form}
          saving={cash.submitting}
          pickerRevision={cash.pickerRevision}
          onPickerChanged={cash.bumpPicker}
          onChange={cash.setForm}
          onCancel={cash.closeForm}
          onSave={cash.submitForm}
        />
      ) : null}
      <ConfirmModal
        open={deleting !== null}
        title={strings.cashAriaDelete}
        message={
          cash.deleteMessage !== ''
            ? cash.deleteMessage
            : deleting === null
              ? ''
              : `${strings.cashDeletePrompt}\n${deleting.label} — ${formatDzd(deleting.amount)} (${deleting.date})`
        }
        confirmLabel={strings.cashAriaDelete}
        cancelLabel={strings.cashCancel}
        closeLabel={strings.frameCloseAria}
        onConfirm={cash.confirmDelete}
        onClose={cash.cancelDelete}
      />
      <InfoModal
        open={cash.viewing !== null}
        title={strings.cashAriaView}
        message={cash.viewing === null ? '' : rowDetails(cash.viewing, language, strings, formatDzd)}
        okLabel={strings.cashCancel}
        onClose={cash.closeView}
      />
      <InfoModal
        open={cash.notice !== null}
        title={cash.notice?.title ?? ''}
        message={cash.notice?.message ?? ''}
        okLabel={strings.frameInfoModalOk}
        onClose={cash.closeNotice}
      />
      <InfoModal {...cash.requiredAlert.validationAlertProps} />
    </>
  );
}
