// The kit of a list screen (goods, parts, repairs): the paged list and its export, the
// header's requests, the guarded command query, the shared state of a screen with a form and
// a delete, and the views and style sheet of the list around a screen's own columns.
export { fetchAllPages } from './fetchAllPages';
export { ListFigures, rollupFigure, trendLine } from './ListFigures';
export { ListFormDialog } from './ListFormDialog';
export { type ListFrameTexts, ListFrameView, type ListFrameViewProps, type ListPageProps } from './ListFrameView';
export { ListScreenDialogs } from './ListScreenDialogs';
export { sparklinePoints } from './sparkline';
export { useCommandQuery } from './useCommandQuery';
export { type PageLoader, useListPage } from './useListPage';
export { LIST_EXPORT_PAGE_SIZE, listPageProps, type ListScreenFrame, type ListScreenSetup, type Notice, useListScreen } from './useListScreen';
export { useReloadAfterWrite } from './useReloadAfterWrite';
export { useTokenRequests } from './useTokenRequests';
export {
  type ListFileServices,
  type ListScreenServices,
  pageServices,
  reportInDialog,
  withPageFileServices,
  writeListFile,
} from './writeListFile';
export { type ListEmpty, type ListEmptyTexts, listEmpty, ListLoadError, ListPager, ListSearchFilter, ListTable } from './ListParts';
