// The list of invoices or proformas: the search and status filters (a change goes back to
// page 1), the page of 25 rows reloaded with the filters, the page and the workspace version,
// and the spreadsheet export of every row of the current filters, asked by the header.
import { useCallback, useState } from 'react';
import type { SearchStatusFilters } from '../../commands/records';
import { type ListScreenServices, LIST_EXPORT_PAGE_SIZE, useListPage, useTokenRequests, writeListFile, fetchAllPages } from '../../components/listScreen';
import type { DocumentKindRules, DocumentTexts } from './documentKinds';
import { statusLabel } from './documentKinds';
import type { DocumentRow } from './documentForm';
import { documentSheetRows } from './documentsExport';

export const ALL_STATUSES = 'all';

export function useDocumentList(
  rules: DocumentKindRules,
  texts: DocumentTexts,
  frame: { pageActive: boolean; workspaceVersion: number; exportTriggerToken: number },
  services: ListScreenServices,
) {
  const [filters, setFilters] = useState<SearchStatusFilters>({ search: '', status: ALL_STATUSES });
  const load = useCallback((f: SearchStatusFilters, page: number, pageSize: number) => rules.listPage(f, page, pageSize), [rules]);
  const list = useListPage<DocumentRow, SearchStatusFilters>({ load, filters, version: frame.workspaceVersion, enabled: frame.pageActive });

  const exportList = () =>
    writeListFile(
      services,
      async () => [
        rules.exportWord,
        {
          name: texts.title,
          rows: documentSheetRows(await fetchAllPages(load, filters, LIST_EXPORT_PAGE_SIZE), { ...texts, statusLabel: (s) => statusLabel(texts, s) }),
        },
      ],
      // The export fails quietly: no file and no message.
      (failure) => console.warn(`${rules.exportWord} export failed`, failure),
    );
  // The header's export counter is seen only while the section is the visible one.
  useTokenRequests(frame.exportTriggerToken, () => {
    if (frame.pageActive) void exportList();
  });

  return {
    filters,
    setSearch: (search: string) => setFilters((current) => ({ ...current, search })),
    setStatus: (status: string) => setFilters((current) => ({ ...current, status })),
    list,
    /** The latest document of the kind (the highest id), for the number suggestion. */
    latest: async () => (await rules.listPage({ search: '', status: ALL_STATUSES }, 1, 1)).items[0] ?? null,
  };
}
