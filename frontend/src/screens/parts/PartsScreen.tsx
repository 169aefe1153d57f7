// The spare-parts screen of the parts section: the container that joins the screen's state
// (usePartsScreen) to its views (the list, the form, the delete confirmation).
import { ConfirmModal } from '../../components/ConfirmModal';
import { InfoModal } from '../../components/InfoModal';
import type { ScreenProps } from '../../frame/screenProps';
import { fillTemplate } from '../../i18n';
import { PartFormDialog } from './PartFormDialog';
import { type PartsKpis, PartsView } from './PartsView';
import { type PartsScreenServices, usePartsScreen } from './usePartsScreen';
import '../goods/stock.css';

const figure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

export function PartsScreen(props: ScreenProps & { services?: PartsScreenServices }) {
  const { strings, dir, readOnly, workspace } = props;
  const parts = usePartsScreen(props, props.services);
  const rollups = workspace.rollups;
  const kpis: PartsKpis = {
    totalProducts: figure(rollups?.partsTotalProducts),
    totalQuantity: figure(rollups?.partsTotalQuantity),
    stockValueBuy: figure(rollups?.partsStockValueBuy),
  };
  return (
    <>
      <PartsView
        strings={strings}
        dir={dir}
        formatDzd={props.formatDzd}
        kpis={kpis}
        filters={parts.filters}
        onFilter={parts.setFilter}
        onResetFilters={parts.resetFilters}
        suppliers={parts.suppliers}
        items={parts.list.items}
        page={parts.list.page}
        pageSize={parts.list.pageSize}
        pageCount={parts.list.pageCount}
        totalCount={parts.list.totalCount}
        loadError={parts.list.error}
        readOnly={readOnly}
        onEdit={parts.openEdit}
        onDelete={parts.askDelete}
        onPage={parts.list.setPage}
      />
      {parts.form !== null && !readOnly ? (
        <PartFormDialog
          strings={strings}
          dir={dir}
          form={parts.form}
          error={parts.formError}
          saving={parts.submitting}
          onChange={parts.setForm}
          onCancel={parts.closeForm}
          onSave={() => parts.form !== null && parts.save(parts.form)}
        />
      ) : null}
      <ConfirmModal
        open={parts.deleting !== null}
        title={strings.partsDeleteTitle}
        message={fillTemplate(strings.partsDeleteMessage, { name: parts.deleting?.name ?? '' })}
        confirmLabel={strings.partsDeleteConfirm}
        cancelLabel={strings.partsCancel}
        closeLabel={strings.closeAria}
        onConfirm={parts.confirmDelete}
        onClose={parts.cancelDelete}
      />
      <InfoModal
        open={parts.notice !== null}
        title={parts.notice?.title ?? ''}
        message={parts.notice?.message ?? ''}
        okLabel={strings.infoModalOk}
        onClose={parts.closeNotice}
      />
      <InfoModal {...parts.requiredAlert.validationAlertProps} />
    </>
  );
}
