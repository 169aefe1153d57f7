// The employees the repair form offers as technicians. They come from the frame's held list,
// which the workspace snapshot fills; while that list is empty (no snapshot has brought any
// employee yet) the screen asks `employees_list_page` itself, every page, each time the form
// opens to add or edit a ticket. Once the snapshot fills the held list, the held list is used
// and nothing is asked.
import { useState } from 'react';
import { employeesListPage } from '../../commands';
import { fetchAllPages, useCommandQuery } from '../../components/listScreen';
import { type HeldEmployee, heldEmployee } from '../../frame/workspace';

/** The largest page the back end gives. */
const TECHNICIANS_PAGE_SIZE = 100;

export function useRepairTechnicians(held: readonly HeldEmployee[], formOpen: boolean): readonly HeldEmployee[] {
  const [loaded, setLoaded] = useState<readonly HeldEmployee[]>([]);
  const needed = held.length === 0;
  useCommandQuery({
    enabled: needed && formOpen,
    keys: [],
    run: () => fetchAllPages(employeesListPage, { search: '', payType: '' }, TECHNICIANS_PAGE_SIZE),
    onReply: (employees) => setLoaded(employees.map(heldEmployee)),
    // Without the list the technician stays a free text, as with an empty shop.
    onFailure: (failure) => console.warn('employees_list_page failed', failure),
  });
  return needed ? loaded : held;
}
