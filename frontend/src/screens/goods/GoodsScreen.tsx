// The goods stock screen of the orders section: the container that joins the screen's state
// (useGoodsScreen) to its views (the list, the form, the delete confirmation).
import { ConfirmModal } from '../../components/ConfirmModal';
import { InfoModal } from '../../components/InfoModal';
import type { ScreenProps } from '../../frame/screenProps';
import { fillTemplate } from '../../i18n';
import { goodsCategoryChoices } from './goodsForm';
import { GoodsFormDialog } from './GoodsFormDialog';
import { type GoodsKpis, GoodsView } from './GoodsView';
import { type GoodsScreenServices, useGoodsScreen } from './useGoodsScreen';
import './stock.css';

const figure = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);

export function GoodsScreen(props: ScreenProps & { services?: GoodsScreenServices }) {
  const { strings, language, dir, readOnly, workspace } = props;
  const goods = useGoodsScreen(props, props.services);
  const rollups = workspace.rollups;
  const kpis: GoodsKpis = {
    totalProducts: figure(rollups?.goodsTotalProducts),
    totalQuantity: figure(rollups?.goodsTotalQuantity),
    stockValueBuy: figure(rollups?.goodsStockValueBuy),
    lowOrOut: figure(rollups?.goodsLowOrOut),
  };
  const categories = goodsCategoryChoices(rollups?.goodsCategories);
  return (
    <>
      <GoodsView
        strings={strings}
        language={language}
        dir={dir}
        formatDzd={props.formatDzd}
        kpis={kpis}
        filters={goods.filters}
        onFilter={goods.setFilter}
        onResetFilters={goods.resetFilters}
        categories={categories}
        suppliers={goods.suppliers}
        items={goods.list.items}
        page={goods.list.page}
        pageSize={goods.list.pageSize}
        pageCount={goods.list.pageCount}
        totalCount={goods.list.totalCount}
        loadError={goods.list.error}
        readOnly={readOnly}
        onEdit={goods.openEdit}
        onDelete={goods.askDelete}
        onPage={goods.list.setPage}
      />
      {goods.form !== null && !readOnly ? (
        <GoodsFormDialog
          strings={strings}
          language={language}
          dir={dir}
          form={goods.form}
          categories={categories}
          error={goods.formError}
          saving={goods.submitting}
          onChange={goods.setForm}
          onCancel={goods.closeForm}
          onSave={() => goods.form !== null && goods.save(goods.form)}
        />
      ) : null}
      <ConfirmModal
        open={goods.deleting !== null}
        title={strings.goodsDeleteTitle}
        message={fillTemplate(strings.goodsDeleteMessage, { name: goods.deleting?.productName ?? '' })}
        confirmLabel={strings.goodsDeleteConfirm}
        cancelLabel={strings.goodsCancel}
        closeLabel={strings.closeAria}
        onConfirm={goods.confirmDelete}
        onClose={goods.cancelDelete}
      />
      <InfoModal
        open={goods.notice !== null}
        title={goods.notice?.title ?? ''}
        message={goods.notice?.message ?? ''}
        okLabel={strings.infoModalOk}
        onClose={goods.closeNotice}
      />
      <InfoModal {...goods.requiredAlert.validationAlertProps} />
    </>
  );
}
