// The point of sale's state and calls: the catalogue and the remote stock search, the cart,
// the adjustments and the payment, the ticket commit, the confirmation with its customer, the
// drawer balance, the clock, the scanner and the flash line.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { SaleRowDto } from '../../commands/records';
import { customerEnsure, customerPickerSearch } from '../../commands/wrappers/customers';
import { cashRegisterGet, saleTicketSetCustomer } from '../../commands/wrappers/sales';
import { goodsSearch, partsSearch } from '../../commands/wrappers/stock';
import { dbWorkspaceLoad } from '../../commands/wrappers/workspace';
import { useRequiredFieldsAlert } from '../../components';
import { useBarcodeScanner } from '../../components/useBarcodeScanner';
import type { DashboardStrings } from '../../i18n';
import { fillTemplate } from '../../i18n/fillTemplate';
import { failureText } from '../../shared/failureText';
import {
  candidates,
  type CatalogItem,
  type CategoryFilter,
  findByCode,
  goodItem,
  partItem,
  productGrid,
  withSearchResults,
} from './catalog';
import {
  type Adjustment,
  type AdjustmentKind,
  addToCart,
  type CartLine,
  cartQuantities,
  cartTotals,
  changeQuantity,
  noAdjustment,
  switchMode,
  ticketLines,
  ticketNumber,
  type TicketSummary,
  ticketSummary,
  typedAdjustment,
} from './cart';

export const REMOTE_SEARCH_MS = 180;
export const REMOTE_SEARCH_LIMIT = 200;
export const FLASH_MS = 3500;
export const FOCUS_RELOAD_GAP_MS = 3000;
export const REFOCUS_MS = 120;

export interface Flash {
  text: string;
  error: boolean;
}

export interface PointOfSaleOptions {
  strings: DashboardStrings;
  workspaceVersion: number;
  pageActive: boolean;
  /** True while a dialog outside the screen covers it (the scanner then rests). */
  covered?: boolean;
  persistTicket: (lines: SaleRowDto[]) => Promise<number[]>;
  salesChanged: () => void;
  now?: () => Date;
  draw?: () => number;
}

async function searchStock(query: string): Promise<CatalogItem[]> {
  const [goods, parts] = await Promise.all([goodsSearch(query, REMOTE_SEARCH_LIMIT), partsSearch(query, REMOTE_SEARCH_LIMIT)]);
  return [...(goods ?? []).map(goodItem), ...(parts ?? []).map(partItem)];
}

const isEditable = (element: Element | null) =>
  element instanceof HTMLInputElement ||
  element instanceof HTMLTextAreaElement ||
  element instanceof HTMLSelectElement ||
  (element instanceof HTMLElement && element.isContentEditable);

export function usePointOfSale(options: PointOfSaleOptions) {
  const { strings, workspaceVersion, pageActive, covered = false, persistTicket, salesChanged } = options;
  const nowRef = useRef(options.now ?? (() => new Date()));
  const drawRef = useRef(options.draw ?? Math.random);
  const [catalog, setCatalog] = useState<CatalogItem[]>([]);
  const [results, setResults] = useState<CatalogItem[]>([]);
  const [cart, setCart] = useState<CartLine[]>([]);
  const [category, setCategory] = useState<CategoryFilter>('all');
  const [query, setQuery] = useState('');
  const [discount, setDiscount] = useState<Adjustment>(noAdjustment);
  const [tax, setTax] = useState<Adjustment>(noAdjustment);
  const [credit, setCredit] = useState(false);
  const [amountText, setAmountText] = useState('');
  const [flash, setFlashState] = useState<Flash | null>(null);
  const [summary, setSummary] = useState<TicketSummary | null>(null);
  const [customerName, setCustomerName] = useState('');
  const [customerPhone, setCustomerPhone] = useState('');
  const [balance, setBalance] = useState<number | null>(null);
  const [committing, setCommitting] = useState(false);
  const [clock, setClock] = useState(() => nowRef.current());
  const requiredAlert = useRequiredFieldsAlert();
  const searchRef = useRef<HTMLInputElement>(null);
  const queryRef = useRef(query);
  queryRef.current = query;

  // The flash line: each message restarts its 3.5 s.
  const flashTimer = useRef<number | undefined>(undefined);
  const setFlash = useCallback((next: Flash | null) => {
    window.clearTimeout(flashTimer.current);
    setFlashState(next);
    if (next !== null) flashTimer.current = window.setTimeout(() => setFlashState(null), FLASH_MS);
  }, []);
  useEffect(() => () => window.clearTimeout(flashTimer.current), []);

  const loadCatalog = useCallback(async () => {
    try {
      const snapshot = await dbWorkspaceLoad();
      setCatalog([...(snapshot.goods ?? []).map(goodItem), ...(snapshot.parts ?? []).map(partItem)]);
    } catch {
      setCatalog([]);
    }
  }, []);
  const loadBalance = useCallback(async () => {
    try {
      const state = await cashRegisterGet();
      setBalance(Number.isFinite(state.computedExpectedBalanceDzd) ? state.computedExpectedBalanceDzd : null);
    } catch {
      setBalance(null);
    }
  }, []);

  useEffect(() => {
    void loadCatalog();
    void loadBalance();
  }, [workspaceVersion, loadCatalog, loadBalance]);

  // Back in the window: the catalogue again, at most every 3 s.
  useEffect(() => {
    let last = 0;
    const onReturn = () => {
      if (!pageActive || document.visibilityState !== 'visible') return;
      const at = Date.now();
      if (at - last < FOCUS_RELOAD_GAP_MS) return;
      last = at;
      void loadCatalog();
    };
    window.addEventListener('focus', onReturn);
    document.addEventListener('visibilitychange', onReturn);
    return () => {
      window.removeEventListener('focus', onReturn);
      document.removeEventListener('visibilitychange', onReturn);
    };
  }, [pageActive, loadCatalog]);

  // The clock ticks while the page is visible.
  useEffect(() => {
    let timer: number | undefined;
    const start = () => {
      window.clearInterval(timer);
      setClock(nowRef.current());
      if (document.visibilityState !== 'hidden') timer = window.setInterval(() => setClock(nowRef.current()), 1000);
    };
    start();
    document.addEventListener('visibilitychange', start);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', start);
    };
  }, []);

  // The remote search follows the field 180 ms after its last change; a late answer is dropped.
  useEffect(() => {
    const text = query.trim();
    if (text === '') {
      setResults([]);
      return;
    }
    let current = true;
    const timer = window.setTimeout(() => {
      searchStock(text).then(
        (found) => {
          if (!current || queryRef.current.trim() !== text) return;
          setResults(found);
          setCatalog((held) => withSearchResults(held, found));
        },
        () => {
          // The grid keeps what the catalogue holds.
        },
      );
    }, REMOTE_SEARCH_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [query]);

  const quantities = useMemo(() => cartQuantities(cart), [cart]);
  const pool = useMemo(() => candidates(catalog, results), [catalog, results]);
  const grid = useMemo(() => productGrid(pool, category, query, quantities), [pool, category, query, quantities]);
  const totals = useMemo(() => cartTotals(cart, discount, tax, amountText, credit), [cart, discount, tax, amountText, credit]);

  // Additions read the cart through a ref: two searches answering before the next render each
  // add to the cart the other left.
  const cartRef = useRef(cart);
  cartRef.current = cart;
  const addItem = useCallback(
    (item: CatalogItem): boolean => {
      const outcome = addToCart(cartRef.current, item);
      if ('refused' in outcome) {
        setFlash({ text: outcome.refused === 'stockEmpty' ? strings.salesStockEmpty : strings.salesStockInsufficient, error: true });
        return false;
      }
      cartRef.current = outcome.cart;
      setCart(outcome.cart);
      setFlash({ text: fillTemplate(strings.salesScanAdded, { label: item.label }), error: false });
      return true;
    },
    [strings, setFlash],
  );

  const lookUp = useCallback(
    async (code: string, fromField: boolean) => {
      const wanted = code.trim();
      if (wanted === '') return;
      setFlash(null);
      const held = findByCode(wanted, pool);
      if (held !== null) {
        addItem(held);
        setQuery('');
        return;
      }
      if (fromField && grid.kept.length > 0) {
        if (grid.kept.length === 1 && grid.kept[0] !== undefined) addItem(grid.kept[0].item);
        return;
      }
      let found: CatalogItem[];
      try {
        found = await searchStock(wanted);
      } catch {
        setFlash({ text: strings.salesScanNotFound, error: true });
        return;
      }
      const hit = findByCode(wanted, found);
      if (hit !== null) {
        setCatalog((c) => withSearchResults(c, found));
        addItem(hit);
        setQuery('');
        return;
      }
      if (fromField && found.length > 0) {
        setResults(found);
        setCatalog((c) => withSearchResults(c, found));
        if (found.length === 1 && found[0] !== undefined) {
          addItem(found[0]);
          return;
        }
      }
      setFlash({ text: strings.salesScanNotFound, error: true });
    },
    [pool, grid, addItem, strings, setFlash],
  );

  const onScan = useCallback(
    (code: string) => {
      const field = searchRef.current;
      const typed = field !== null && document.activeElement === field ? field.value.trim() : '';
      const used = typed.length > code.length ? typed : code;
      setQuery('');
      void lookUp(used, false);
    },
    [lookUp],
  );
  const dialogOpen = summary !== null || covered;
  useBarcodeScanner({ active: pageActive && !dialogOpen, onScan });

  // The search field keeps the focus while the scanner listens.
  useEffect(() => {
    if (!pageActive || dialogOpen) return;
    searchRef.current?.focus();
    let timer: number | undefined;
    const refocus = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => {
        if (!isEditable(document.activeElement)) searchRef.current?.focus();
      }, REFOCUS_MS);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key.length !== 1 || event.ctrlKey || event.altKey || event.metaKey) return;
      if (!isEditable(document.activeElement)) searchRef.current?.focus();
    };
    const field = searchRef.current;
    field?.addEventListener('blur', refocus);
    window.addEventListener('mouseup', refocus);
    window.addEventListener('focus', refocus);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.clearTimeout(timer);
      field?.removeEventListener('blur', refocus);
      window.removeEventListener('mouseup', refocus);
      window.removeEventListener('focus', refocus);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [pageActive, dialogOpen]);

  const changeLine = (key: string, change: number) => setCart((held) => changeQuantity(held, key, change));

  const clearCart = useCallback(() => {
    setCart([]);
    setAmountText('');
    setQuery('');
    setDiscount(noAdjustment);
    setTax(noAdjustment);
    setCredit(false);
    setFlash(null);
  }, [setFlash]);

  const typeAdjustment = (kind: AdjustmentKind, text: string) => {
    if (kind === 'discount') setDiscount((d) => ({ ...d, value: typedAdjustment(text, d.mode, totals.subtotal) }));
    else setTax((t) => ({ ...t, value: typedAdjustment(text, t.mode, Number.POSITIVE_INFINITY) }));
  };
  const toggleMode = (kind: AdjustmentKind) => {
    if (kind === 'discount') setDiscount((d) => switchMode(d, totals.subtotal, 'discount'));
    else setTax((t) => switchMode(t, totals.net, 'tax'));
  };
  const choosePayment = (onCredit: boolean) => {
    setCredit(onCredit);
    setFlash(null);
  };

  const commit = async () => {
    if (committing) return;
    if (cart.length === 0) {
      requiredAlert.showMissingFields([strings.salesCartTitle]);
      return;
    }
    if (!credit) {
      const paid = totals.amount > 0 ? totals.amount : totals.total;
      if (paid < totals.total) {
        setFlash({ text: strings.salesCashInsufficient, error: true });
        return;
      }
    }
    const at = nowRef.current();
    const number = ticketNumber(at, drawRef.current());
    const lines = ticketLines(cart, totals, credit, number, at);
    setCommitting(true);
    try {
      const saleIds = await persistTicket(lines);
      setCustomerName('');
      setCustomerPhone('');
      setSummary(
        ticketSummary(cart, totals, { discount: discount.mode, tax: tax.mode }, credit, {
          number,
          dateTimeLabel: `${at.toLocaleDateString()} ${at.toLocaleTimeString()}`,
          saleIds,
        }),
      );
      setFlash({ text: credit ? strings.salesTicketSavedDebt : strings.salesTicketSavedAndPrinted, error: false });
      void loadCatalog().then(loadBalance);
    } catch (failure) {
      setFlash({ text: failureText(failure, strings.salesSaveFailed), error: true });
    } finally {
      setCommitting(false);
    }
  };

  /** Closes the confirmation, recording its customer when both name and phone are given. */
  const closeConfirmation = async (newSale: boolean) => {
    const held = summary;
    const name = customerName.trim();
    const phone = customerPhone.trim();
    setSummary(null);
    setCustomerName('');
    setCustomerPhone('');
    if (newSale) {
      clearCart();
      void loadCatalog();
    }
    if (held === null || name === '' || phone === '') return;
    try {
      await customerEnsure(name, phone);
      if (held.saleIds.length > 0) {
        await saleTicketSetCustomer(held.saleIds, name, phone);
        salesChanged();
      }
    } catch (failure) {
      setFlash({ text: failureText(failure, strings.salesSaveFailed), error: true });
    }
  };

  return {
    searchRef,
    catalog,
    grid,
    cart,
    category,
    setCategory,
    query,
    setQuery,
    lookUpField: () => void lookUp(query, true),
    addItem,
    changeLine,
    clearCart,
    discount,
    tax,
    typeAdjustment,
    toggleMode,
    credit,
    choosePayment,
    amountText,
    setAmountText,
    totals,
    balance,
    flash,
    commit,
    committing,
    summary,
    customerName,
    setCustomerName,
    customerPhone,
    setCustomerPhone,
    searchCustomers: customerPickerSearch,
    closeConfirmation,
    clock,
    requiredAlert,
  };
}

export type PointOfSale = ReturnType<typeof usePointOfSale>;
