// The goods screen's state and its talk with the back end: the stock screen's shared state
// (the list, the form, the delete confirmation, the scanner, the add and export requests)
// fed with the goods commands, the figures of the list's filters (asked with each load of the
// list; the last ones stay on the cards while the next are on their way), and the edit that
// reads the good as the back end has it now.
import { useState } from 'react';
import { goodDelete, goodGet, goodsListPage, goodsStats, goodUpsert, toGoodsRecord } from '../../commands';
import type { GoodsItemDto, GoodsStats } from '../../commands/records';
import { todayText } from '../../format/numberFormat';
import type { ScreenProps } from '../../frame/screenProps';
import { allChoiceWord } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { type ListScreenServices, pageServices, useCommandQuery } from '../../components/listScreen';
import { useStockScreen } from '../stock/useStockScreen';
import {
  defaultGoodsFilters,
  editGoodsForm,
  type GoodsFilters,
  type GoodsForm,
  goodsMissingFields,
  goodsPayload,
  goodsSheetRows,
  hasGoodsFilters,
  newGoodsForm,
} from './goodsForm';

export type { Notice } from '../../components/listScreen';
export type GoodsScreenServices = ListScreenServices;

const loadGoods = async (filters: GoodsFilters, page: number, pageSize: number) => {
  const reply = await goodsListPage(filters, page, pageSize);
  return { items: (Array.isArray(reply.items) ? reply.items : []).map(toGoodsRecord), totalCount: reply.totalCount };
};

export function useGoodsScreen(props: ScreenProps, services: GoodsScreenServices = pageServices) {
  const { strings, language, readOnly } = props;
  const [opening, setOpening] = useState(false);
  const stock = useStockScreen<GoodsItemDto, GoodsFilters, GoodsForm>(props, services, {
    load: loadGoods,
    defaultFilters: defaultGoodsFilters,
    filtered: hasGoodsFilters,
    // A scanned code is searched for over every category.
    scanned: (current, code) => ({ ...current, search: code, category: allChoiceWord }),
    busy: opening,
    newForm: (now) => newGoodsForm(todayText(now)),
    missingFields: (draft) => goodsMissingFields(draft, strings),
    upsert: (draft) => goodUpsert(goodsPayload(draft)),
    remove: goodDelete,
    saveFailed: strings.goodsSaveFailed,
    deleteFailed: strings.goodsDeleteFailed,
    exportFile: 'stock',
    sheet: (goods) => ({ name: strings.goodsSheetName, rows: goodsSheetRows(goods, language, strings) }),
    exportWarning: 'goods',
  });

  // The figures with the filters they answer; null figures when that ask failed.
  const [figures, setFigures] = useState<{ key: string; stats: GoodsStats | null } | null>(null);
  const filtersKey = JSON.stringify(stock.filters);
  useCommandQuery({
    enabled: props.pageActive,
    // The filters are read through their key; a write reloads the list and its figures.
    keys: [filtersKey, props.workspaceVersion, stock.list.reloads],
    run: () => goodsStats(stock.filters),
    onReply: (reply) => setFigures({ key: filtersKey, stats: reply }),
    onFailure: (failure) => {
      console.warn('goods_stats failed', failure);
      setFigures({ key: filtersKey, stats: null });
    },
  });

  const openEdit = async (row: GoodsItemDto) => {
    if (readOnly) return;
    setOpening(true);
    try {
      stock.openForm(editGoodsForm(toGoodsRecord(await goodGet(row.id))));
    } catch (failure) {
      stock.setNotice({ title: strings.frameInfoModalTitle, message: failureText(failure, strings.goodsOpenFailed) });
    } finally {
      setOpening(false);
    }
  };

  return {
    ...stock,
    figures: figures?.stats ?? null,
    figuresBusy: props.pageActive && figures?.key !== filtersKey,
    opening,
    openEdit: (row: GoodsItemDto) => void openEdit(row),
  };
}

export type GoodsScreenState = ReturnType<typeof useGoodsScreen>;
