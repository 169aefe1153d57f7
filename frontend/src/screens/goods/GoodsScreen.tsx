// The goods stock screen of the orders section: the container that joins the screen's state
// (useGoodsScreen) to its views (the list, the form, the delete confirmation).
import { useMemo } from 'react';
import type { ScreenProps } from '../../frame/screenProps';
import { ListScreenDialogs } from '../../components/listScreen';
import { goodsCategoryChoices } from './goodsForm';
import { GoodsFormDialog } from './GoodsFormDialog';
import { GoodsView } from './GoodsView';
import { goodsStockKpis } from '../stock/stockKpis';
import { stockPageProps } from '../stock/useStockScreen';
import { type GoodsScreenServices, useGoodsScreen } from './useGoodsScreen';

export function GoodsScreen(props: ScreenProps & { services?: GoodsScreenServices }) {
  const { strings, language, dir, readOnly, workspace } = props;
  const goods = useGoodsScreen(props, props.services);
  const extraCategories = workspace.rollups?.goodsCategories;
  const categories = useMemo(() => goodsCategoryChoices(extraCategories), [extraCategories]);
  return (
    <>
      <GoodsView
        {...stockPageProps(goods, props)}
        language={language}
        formatDzd={props.formatDzd}
        figures={goods.figures}
        figuresBusy={goods.figuresBusy}
        stockKpis={goodsStockKpis(workspace.rollups)}
        filters={goods.filters}
        onFilter={goods.setFilter}
        categories={categories}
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
      <ListScreenDialogs
        strings={strings}
        state={goods}
        deleteTitle={strings.goodsDeleteTitle}
        deleteMessage={strings.goodsDeleteMessage}
        deleteConfirm={strings.goodsDeleteConfirm}
        cancel={strings.goodsCancel}
        nameOf={(good) => good.productName}
      />
    </>
  );
}
