// The repairs list: its filters, the page of the list and why it shows no row, the statistics
// that follow the same filters (the last ones stay on the cards while those of new filters
// are on their way, so that the cards keep their place under the cursor), and the brand,
// colour and fault of the loaded rows that the form's memory fields take as their context.
// The paid totals of the table are the frame's: it loads them with the workspace.
import { useCallback, useMemo, useState } from 'react';
import { repairListPage, repairStats, toRepairRecord } from '../../commands';
import type { ListPage, RepairDto, RepairListFiltersDto, RepairStats } from '../../commands/records';
import { listEmpty, useCommandQuery, useListPage } from '../../components/listScreen';
import type { ScreenProps } from '../../frame/screenProps';
import { defaultRepairFilters, filtersAtDefaults, type RepairFilters, statCardSource } from './repairFilters';

const loadRepairs = async (filters: RepairListFiltersDto, page: number, pageSize: number): Promise<ListPage<RepairDto>> => {
  const reply = await repairListPage(filters, page, pageSize);
  const items = Array.isArray(reply.items) ? reply.items.map((item) => ({ ...item, ...toRepairRecord(item) })) : [];
  return { items, totalCount: reply.totalCount };
};

export function useRepairsList({ pageActive, workspaceVersion, workspace }: Pick<ScreenProps, 'pageActive' | 'workspaceVersion' | 'workspace'>) {
  const [filters, setFilters] = useState<RepairFilters>(defaultRepairFilters);
  const list = useListPage({ load: loadRepairs, filters, version: workspaceVersion, enabled: pageActive });
  // The last statistics asked, with the filters they answer; null stats when that ask failed.
  const [stats, setStats] = useState<{ key: string; stats: RepairStats | null } | null>(null);
  const [statsRound, setStatsRound] = useState(0);

  // The statistics follow the list: the same filters, loaded with each page of it.
  const filtersKey = JSON.stringify(filters);
  useCommandQuery({
    enabled: pageActive,
    // `filters` is read through its key.
    keys: [filtersKey, workspaceVersion, statsRound],
    run: () => repairStats(filters),
    onReply: (reply) => setStats({ key: filtersKey, stats: reply }),
    onFailure: (failure) => {
      console.warn('repair_stats failed', failure);
      setStats({ key: filtersKey, stats: null });
    },
  });
  // The paid map of the table and the payments window: the frame's, reloaded with the
  // workspace after each write of the page.
  const paidTotals = workspace.paidTotals;

  const cardSource = statCardSource(stats?.stats ?? null, filters, workspace.rollups);
  const cardsPending = pageActive && stats?.key !== filtersKey;

  const setFilter = useCallback(<K extends keyof RepairFilters>(key: K, value: RepairFilters[K]) => {
    setFilters((held) => ({ ...held, [key]: value }));
  }, []);

  const loadedMemory = useMemo(
    () => list.items.map((item) => ({ brand: item.brand, color: item.color, issue: item.issue })),
    [list.items],
  );

  return {
    filters,
    setFilter,
    setFilters,
    list,
    empty: listEmpty(list, (shown: RepairFilters) => !filtersAtDefaults(shown)),
    cardSource,
    /** The statistics of the current filters are on their way (the cards show the last ones). */
    cardsPending,
    paidTotals,
    loadedMemory,
    /** Loads the page and the statistics again, after a write. */
    reload: () => {
      list.reload();
      setStatsRound((n) => n + 1);
    },
  };
}
