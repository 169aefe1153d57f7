// Requests that one screen (or the frame) makes of another: the frame opens the target
// section and holds the request until the target screen has taken it.
import type { SectionId } from './sectionIds';

/** What the new-debt form starts with when another screen asks for it. */
export interface DebtPrefill {
  type: string;
  name: string;
  phone: string;
}

export type NavigationIntent =
  /** Open the debts form for a new debt, filled from the asking screen (or blank). */
  | { target: 'debts'; kind: 'newDebt'; prefill: DebtPrefill | null }
  /** Show one supplier's detail. */
  | { target: 'suppliers'; kind: 'showSupplier'; supplierId: number }
  /** Show one employee's detail. */
  | { target: 'employees'; kind: 'showEmployee'; employeeId: number }
  /** Show the repairs list as it stands (its filters kept). */
  | { target: 'repairs'; kind: 'open' };

export type IntentTarget = NavigationIntent['target'];

/** The intents that one section can be handed. */
export type IntentFor<S extends SectionId> = Extract<NavigationIntent, { target: S }>;
