// The repairs page of the dashboard: the container that joins the screen's state
// (useRepairsScreen) to its views (the list, the form, the advanced filters, the payments
// window) and to its dialogs (the confirmation box, the notices, the required-field alert).
import { useMemo } from 'react';
import { FrameConfirmModal, InfoModal } from '../../components';
import type { ScreenProps } from '../../frame/screenProps';
import { AdvancedFiltersDialog } from './AdvancedFiltersDialog';
import { PaymentsDialog } from './PaymentsDialog';
import { activeAdvancedCount, advancedPart, repairStatCards } from './repairFilters';
import { RepairFormDialog, type RepairFormDialogProps } from './RepairFormDialog';
import { useRepairPartsPicker } from './useRepairPartsPicker';
import type { HeldPart } from '../../frame/workspace';
import { RepairsView } from './RepairsView';
import { heldCustomerSearch } from './heldCustomers';
import { type RepairsScreenServices, repairsPageServices, useRepairsScreen } from './useRepairsScreen';
import { useRepairPayments } from './useRepairPayments';
import type { RepairDto } from '../../commands/records';
import '../../components/listScreen/listScreen.css';
import './repairs.css';

function RepairPayments({
  props,
  repair,
  paidTotals,
  services,
  onChanged,
  onClose,
}: {
  props: ScreenProps;
  repair: RepairDto;
  paidTotals: ReadonlyMap<number, number>;
  services: RepairsScreenServices;
  onChanged: () => void;
  onClose: () => void;
}) {
  const { strings, language, dir, workspace } = props;
  const state = useRepairPayments({
    repair,
    heldPayments: workspace.payments,
    paidTotals,
    language,
    strings,
    failedText: strings.repairsPaymentFailed,
    now: services.now,
    onChanged,
    correctRollups: props.onRollupsCorrection,
  });
  return <PaymentsDialog strings={strings} language={language} dir={dir} repair={repair} state={state} formatDzd={props.formatDzd} onClose={onClose} />;
}

/** The form with its parts picker, whose search starts empty at each opening. */
function RepairForm({ heldParts, ...rest }: Omit<RepairFormDialogProps, 'picker'> & { heldParts: readonly HeldPart[] }) {
  const picker = useRepairPartsPicker(heldParts);
  return <RepairFormDialog {...rest} picker={picker} />;
}

export function RepairsScreen(props: ScreenProps & { services?: RepairsScreenServices }) {
  const services = props.services ?? repairsPageServices;
  const { strings, language, dir, readOnly, workspace } = props;
  const repairs = useRepairsScreen(props, services);
  const { form, list } = repairs;
  // The form's customers, technicians and parts are the frame's held lists.
  const searchCustomers = useMemo(() => heldCustomerSearch(workspace.customers), [workspace.customers]);
  const cards = repairStatCards(repairs.cardSource, strings, props.formatDzd);
  return (
    <>
      <RepairsView
        strings={strings}
        language={language}
        dir={dir}
        readOnly={readOnly}
        formatDzd={props.formatDzd}
        today={services.now()}
        cards={cards}
        cardsPending={repairs.cardsPending}
        unpaidTotal={workspace.rollups === null ? null : (workspace.rollups.receivablesDzd ?? 0)}
        filters={repairs.filters}
        advancedCount={activeAdvancedCount(repairs.filters)}
        onSearch={(text) => repairs.setFilter('search', text)}
        onStatus={(status) => repairs.setFilter('status', status)}
        onUnpaidOnly={(on) => repairs.setFilter('unpaidOnly', on)}
        onAdvanced={() => repairs.setAdvancedOpen(true)}
        items={list.items}
        paidTotals={repairs.paidTotals}
        page={list.page}
        pageSize={list.pageSize}
        pageCount={list.pageCount}
        totalCount={list.totalCount}
        loadError={list.error}
        empty={repairs.empty}
        loadFailedText={strings.repairsLoadFailed}
        busyStatus={repairs.busyStatus}
        onPage={list.setPage}
        onPageSize={list.setPageSize}
        onView={repairs.openView}
        onEdit={repairs.openEdit}
        onPayment={repairs.openPayments}
        onDelete={repairs.askDelete}
        onChat={repairs.chat}
        onStatusChange={repairs.changeStatus}
      />
      {form !== null ? (
        <RepairForm
          strings={strings}
          language={language}
          dir={dir}
          mode={form.mode}
          draft={form.draft}
          error={repairs.formError}
          saving={repairs.submitting}
          searchCustomers={searchCustomers}
          employees={workspace.employees}
          heldParts={workspace.parts}
          loaded={repairs.loadedMemory}
          formatDzd={props.formatDzd}
          nowMs={() => services.now().getTime()}
          onChange={repairs.setDraft}
          onClose={repairs.closeForm}
          onSave={repairs.save}
        />
      ) : null}
      {repairs.advancedOpen ? (
        <AdvancedFiltersDialog
          strings={strings}
          language={language}
          dir={dir}
          initial={advancedPart(repairs.filters)}
          onClose={() => repairs.setAdvancedOpen(false)}
          onApply={(advanced) => {
            repairs.setFilters((held) => ({ ...held, ...advanced }));
            repairs.setAdvancedOpen(false);
          }}
        />
      ) : null}
      {repairs.paying !== null ? (
        <RepairPayments
          props={props}
          repair={repairs.paying}
          paidTotals={repairs.paidTotals}
          services={services}
          onChanged={repairs.afterPaymentChange}
          onClose={repairs.closePayments}
        />
      ) : null}
      <FrameConfirmModal confirm={repairs.confirm} strings={strings} />
      <InfoModal
        open={repairs.notice !== null}
        title={repairs.notice?.title ?? ''}
        message={repairs.notice?.message ?? ''}
        okLabel={strings.frameInfoModalOk}
        onClose={repairs.closeNotice}
      />
      <InfoModal {...repairs.requiredAlert.validationAlertProps} />
    </>
  );
}
