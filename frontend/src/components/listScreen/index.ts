// The kit of a list screen (goods, parts, repairs): the paged list and its export, the
// header's requests, the guarded command query, the shared state of a screen with a form and
// a delete, and the views and style sheet of the list around a screen's own columns.
export { fetchAllPages } from './fetchAllPages';
export { type ListFigure, ListFigures, rollupFigure } from './ListFigures';
export { ListFormDialog, type ListFormDialogProps } from './ListFormDialog';
export { type ListFrameTexts, ListFrameView, type ListFrameViewProps, type ListPageProps } from './ListFrameView';
export { ListScreenDialogs, type ListScreenDialogsProps } from './ListScreenDialogs';
export { type CommandQuery, useCommandQuery } from './useCommandQuery';
export { DEFAULT_LIST_PAGE_SIZE, type ListPageOptions, type ListPageState, type PageLoader, useListPage } from './useListPage';
export {
  LIST_EXPORT_PAGE_SIZE,
  listPageProps,
  type ListScreenFrame,
  type ListScreenServices,
  type ListScreenSetup,
  type ListScreenState,
  type Notice,
  pageServices,
  useListScreen,
} from './useListScreen';
export { useTokenRequests } from './useTokenRequests';
export { type ListFileServices, withPageFileServices, writeListFile } from './writeListFile';
export { ListLoadError, ListPager, type ListPagerProps, ListSearchFilter, ListTable, type ListTableProps } from './ListParts';
