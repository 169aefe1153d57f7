// The list of a customer picker: what its text finds, fetched a short pause after the last
// change. While an answer is awaited the list says so; a failure lists nobody; an answer to
// a text that has since changed is dropped.
import { useEffect, useRef, useState } from 'react';

export interface PickedCustomer {
  id: number;
  name: string;
  phone: string;
}

/** Finds the customers a picker lists for its text (blank text: the first ones). */
export type CustomerSearch = (text: string) => Promise<readonly PickedCustomer[]>;

/** The pause after the last change of the text before the list is fetched. */
export const customerSearchPauseMs = 280;

export type CustomerSearchState =
  | { kind: 'idle' }
  | { kind: 'loading' }
  | { kind: 'ready'; customers: readonly PickedCustomer[] };

/** How an entry of the list reads (its phone is written left to right in every language). */
export const customerEntryText = (customer: PickedCustomer) => `${customer.name.trim()} - ${customer.phone.trim()}`;

/** The list for `text` while `open`, `pauseMs` after its last change; closed, it forgets what it held. */
export function useCustomerSearch(
  search: CustomerSearch,
  text: string,
  open: boolean,
  pauseMs: number = customerSearchPauseMs,
): CustomerSearchState {
  const [state, setState] = useState<CustomerSearchState>({ kind: 'idle' });
  const searchRef = useRef(search);
  searchRef.current = search;

  useEffect(() => {
    if (!open) {
      setState({ kind: 'idle' });
      return undefined;
    }
    let current = true;
    setState({ kind: 'loading' });
    const timer = setTimeout(() => {
      searchRef.current(text).then(
        (customers) => {
          if (current) setState({ kind: 'ready', customers });
        },
        () => {
          if (current) setState({ kind: 'ready', customers: [] });
        },
      );
    }, pauseMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [text, open, pauseMs]);

  return state;
}
