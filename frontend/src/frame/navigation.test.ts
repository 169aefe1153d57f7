// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  initialNavigation,
  isReadOnly,
  type NavigationAction,
  navigationReducer,
  type NavigationState,
  type SectionAccess,
  shownSection,
  visibleSections,
} from './navigation';
import { screenProps } from './screenProps';
import { type SectionId, sectionIds } from './sections';

const run = (actions: NavigationAction[], start: NavigationState = initialNavigation(false)) =>
  actions.reduce(navigationReducer, start);

function rights(view: SectionId[], edit: SectionId[] = []): SectionAccess {
  return { canView: (id) => view.includes(id), canEdit: (id) => edit.includes(id) && view.includes(id) };
}

describe('navigation state', () => {
  it.each([
    [false, 'repairs'],
    [true, 'salesRegister'],
  ] as const)('point of sale %s starts on %s with every counter at 0', (pos, section) => {
    const state = initialNavigation(pos);
    expect(state.active).toBe(section);
    expect([state.settingsTab, state.homeView, state.sectionChanges]).toEqual(['general', 'strategy', 0]);
    expect(Object.values(state.addCounters).every((n) => n === 0)).toBe(true);
  });

  it.each<[string, NavigationAction[], Partial<NavigationState>]>([
    [
      'leaving settings returns to the general tab',
      [{ type: 'open', section: 'settings' }, { type: 'settingsTab', tab: 'accounts' }, { type: 'open', section: 'cash' }],
      { active: 'cash', settingsTab: 'general', sectionChanges: 2 },
    ],
    [
      'leaving home returns to the strategy report',
      [{ type: 'open', section: 'home' }, { type: 'homeView', view: 'figures' }, { type: 'open', section: 'debts' }],
      { homeView: 'strategy' },
    ],
    [
      'staying on home keeps the figures view',
      [{ type: 'open', section: 'home' }, { type: 'homeView', view: 'figures' }, { type: 'open', section: 'home' }],
      { homeView: 'figures', sectionChanges: 1 },
    ],
    [
      'leaving employees drops the selected employee',
      [{ type: 'open', section: 'employees' }, { type: 'selectEmployee', id: 4 }, { type: 'open', section: 'repairs' }],
      { selectedEmployeeId: null },
    ],
    [
      'the selected supplier survives leaving the section',
      [{ type: 'open', section: 'suppliers' }, { type: 'selectSupplier', id: 9 }, { type: 'open', section: 'repairs' }],
      { selectedSupplierId: 9 },
    ],
    ['opening the active section is no change', [{ type: 'open', section: 'repairs' }], { sectionChanges: 0 }],
  ])('%s', (_, actions, expected) => {
    expect(run(actions)).toMatchObject(expected);
  });

  it('raises only the counter of the section asked for', () => {
    const state = run([
      { type: 'export', section: 'customers' },
      { type: 'export', section: 'customers' },
      { type: 'add', section: 'parts' },
    ]);
    const screen = (id: SectionId) => screenProps(id, state, 'customers', null, 3, async () => {});
    expect(screen('customers')).toMatchObject({ exportTriggerToken: 2, addTriggerToken: 0, pageActive: true });
    expect(screen('parts')).toMatchObject({ exportTriggerToken: 0, addTriggerToken: 1, pageActive: false });
    expect(screen('repairs')).toMatchObject({ exportTriggerToken: 0, addTriggerToken: 0, workspaceVersion: 3 });
  });
});

describe('section visibility and rights', () => {
  it.each<[string, SectionAccess | null, SectionId, SectionId | null, number]>([
    ['nobody logged in', null, 'repairs', 'repairs', 16],
    ['an operator who may view repairs', rights(['repairs', 'cash']), 'repairs', 'repairs', 2],
    ['an operator without repairs', rights(['debts', 'cash']), 'repairs', 'cash', 2],
    ['an operator who may view nothing', rights([]), 'repairs', null, 0],
  ])('%s', (_, access, active, shown, count) => {
    expect(shownSection(active, access)).toBe(shown);
    expect(visibleSections(access)).toHaveLength(count);
  });

  it('lists the viewable sections in sidebar order', () => {
    expect(visibleSections(rights(['settings', 'home', 'debts']))).toEqual(['home', 'debts', 'settings']);
    expect(visibleSections(null)).toEqual([...sectionIds]);
  });

  it.each<[SectionAccess | null, boolean]>([
    [null, true],
    [rights(['orders']), true],
    [rights(['orders'], ['orders']), false],
    [rights([], ['orders']), true],
  ])('readOnly on orders for %o is %s', (access, readOnly) => {
    expect(isReadOnly('orders', access)).toBe(readOnly);
  });
});
