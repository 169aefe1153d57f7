// The customer suggestions of the repair form: the customers the frame holds (the workspace
// snapshot's), never a call of the page's own. A blank text lists the first held customers;
// a typed one those whose name or phone holds every typed word (letter case and the blanks
// of a phone aside), as many as a picker lists.
import { CUSTOMER_PICKER_FIRST_ROWS, CUSTOMER_SEARCH_LIMIT } from '../../commands';
import type { CustomerSearch, PickedCustomer } from '../../components';

const digitsOf = (text: string) => text.replace(/\s+/g, '');

export function heldCustomerMatches(held: readonly PickedCustomer[], text: string): PickedCustomer[] {
  const words = text.trim().toLowerCase().split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return held.slice(0, CUSTOMER_PICKER_FIRST_ROWS);
  return held
    .filter((customer) => {
      const name = customer.name.toLowerCase();
      const phone = digitsOf(customer.phone);
      return words.every((word) => name.includes(word) || phone.includes(word));
    })
    .slice(0, CUSTOMER_SEARCH_LIMIT);
}

/** The picker's search over the held customers. */
export function heldCustomerSearch(held: readonly PickedCustomer[]): CustomerSearch {
  return async (text) => heldCustomerMatches(held, text);
}
