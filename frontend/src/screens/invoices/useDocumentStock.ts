// The stock that the lines offer: the first goods and parts, loaded at start and again before
// each save or edit (a failure keeps what was held), and the search of a line's picker.
import { useCallback, useEffect, useState } from 'react';
import { loadStockLists } from './documentStock';
import { noStockChoices, type StockChoices } from './stockPicker';

export function useDocumentStock(enabled: boolean) {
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
