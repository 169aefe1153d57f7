// The stock that a document's lines offer: the first goods and parts, loaded at start and
// again before each save or edit (a failure keeps what was held).
import { useCallback, useEffect, useState } from 'react';
import { loadStockLists } from './stockLists';
import { noStockChoices, type StockChoices } from './stockPicker';

export function useStockLists(enabled: boolean) {
  const [stock, setStock] = useState<StockChoices>(noStockChoices);
  const [loaded, setLoaded] = useState(false);
  const reload = useCallback(() => {
    loadStockLists().then(setStock, (failure: unknown) => console.warn('stock lists failed', failure));
  }, []);
  useEffect(() => {
    if (!enabled || loaded) return;
    setLoaded(true);
    reload();
  }, [enabled, loaded, reload]);
  return { stock, reload };
}
