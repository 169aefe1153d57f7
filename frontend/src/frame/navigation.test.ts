import { describe, expect, it } from 'vitest';
import { getDashboardStrings } from '../i18n';
import {
  initialNavigation,
  isReadOnly,
  type NavigationAction,
  navigationReducer,
  type NavigationState,
  screenProps,
  type SectionAccess,
  shownSection,
  visibleSections,
} from './navigation';
import type { DeliveryNoteRowDto, FactureRowDto } from '../commands/records';
import { type DocumentHandover, type HandoverAction, handoverReducer, noHandover } from './documentHandover';
import type { NavigationIntent } from './intents';
import type { FrameContext, SectionCallbacks } from './screenProps';
import { idleWrites } from './screenPropsTesting';
import { type SectionId, sectionIds } from './sectionRegistry';
import { emptyWorkspace } from './workspace';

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
    expect([state.homeView, state.sectionChanges, state.intents]).toEqual(['strategy', 0, []]);
    expect(Object.values(state.addCounters).every((n) => n === 0)).toBe(true);
    expect(Object.values(state.exportCounters).every((n) => n === 0)).toBe(true);
  });

  it.each<[string, NavigationAction[], Partial<NavigationState>]>([
    [
      'leaving home returns to the strategy report',
      [{ type: 'open', section: 'home' }, { type: 'homeView', view: 'figures' }, { type: 'open', section: 'debts' }],
      { active: 'debts', homeView: 'strategy', sectionChanges: 2 },
    ],
    [
      'staying on home keeps the figures view',
      [{ type: 'open', section: 'home' }, { type: 'homeView', view: 'figures' }, { type: 'open', section: 'home' }],
      { homeView: 'figures', sectionChanges: 1 },
    ],
    [
      'a request opens its target section',
      [{ type: 'request', intent: { target: 'employees', kind: 'showEmployee', employeeId: 4 } }],
      { active: 'employees', sectionChanges: 1 },
    ],
    [
      'a request for the section shown counts no change of section',
      [{ type: 'open', section: 'debts' }, { type: 'request', intent: { target: 'debts', kind: 'newDebt', prefill: null } }],
      { active: 'debts', sectionChanges: 1 },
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
    const screen = (id: SectionId) => screenProps(id, state, 'customers', null, frame, callbacks);
    expect(screen('customers')).toMatchObject({ exportTriggerToken: 2, addTriggerToken: 0, pageActive: true });
    expect(screen('parts')).toMatchObject({ exportTriggerToken: 0, addTriggerToken: 1, pageActive: false });
    expect(screen('repairs')).toMatchObject({ exportTriggerToken: 0, addTriggerToken: 0, workspaceVersion: 3 });
  });
});

const frame: FrameContext = {
  strings: getDashboardStrings('fr'),
  language: 'fr',
  dir: 'ltr',
  session: null,
  onSessionRefresh: () => {},
  display: { night: false, onNight: () => {}, onLanguage: () => {} },
  workspace: emptyWorkspace(),
  workspaceVersion: 3,
  onWorkspaceRefresh: async () => {},
  onRollupsCorrection: () => () => {},
  writes: idleWrites,
  onRequest: () => {},
  handover: noHandover,
  onHandover: () => {},
};
const callbacks: SectionCallbacks = { onIntentTaken: () => {}, onScreenActions: () => {} };

describe('navigation intents', () => {
  const supplier = (supplierId: number): NavigationIntent => ({ target: 'suppliers', kind: 'showSupplier', supplierId });
  const debt: NavigationIntent = { target: 'debts', kind: 'newDebt', prefill: { type: 'client', name: 'Amine', phone: '0550' } };
  const intentOf = (state: NavigationState, id: SectionId) => screenProps(id, state, state.active, null, frame, callbacks).intent;

  it('hands each intent to its target screen only, until that screen has taken it', () => {
    const held = run([{ type: 'request', intent: debt }, { type: 'request', intent: supplier(9) }]);
    expect(held.active).toBe('suppliers');
    expect(intentOf(held, 'suppliers')).toBe(held.intents.find((intent) => intent.target === 'suppliers'));
    expect(intentOf(held, 'debts')).toBe(debt);
    expect(intentOf(held, 'employees')).toBeNull();

    const taken = navigationReducer(held, { type: 'consumed', intent: debt });
    expect(intentOf(taken, 'debts')).toBeNull();
    expect(intentOf(taken, 'suppliers')).toEqual(supplier(9));
  });

  it('keeps the newest request per target and survives leaving the section', () => {
    const first = supplier(3);
    const state = run([
      { type: 'request', intent: first },
      { type: 'request', intent: supplier(7) },
      { type: 'open', section: 'repairs' },
    ]);
    expect(state.intents).toEqual([supplier(7)]);
    // A late report of the replaced request takes nothing away.
    expect(navigationReducer(state, { type: 'consumed', intent: first })).toBe(state);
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

describe('document hand-over', () => {
  const note = { id: 4, numero: 'BL-2026-004' } as DeliveryNoteRowDto;
  const facture = { id: 9, numero: 'FAC-2026-009' } as FactureRowDto;
  const held = [
    { type: 'deliveryNote', note },
    { type: 'facture', facture },
    { type: 'facture', facture },
  ].reduce<DocumentHandover>((state, action) => handoverReducer(state, action as HandoverAction), noHandover);

  it.each<[SectionId, FactureRowDto | null, DeliveryNoteRowDto | null, number]>([
    ['sales', facture, null, 2],
    ['deliveryNotes', null, note, 1],
    ['proforma', null, null, 0],
  ])('hands %s only its own record and counter', (section, printedFacture, printedNote, token) => {
    const props = screenProps(section, initialNavigation(false), section, null, { ...frame, handover: held }, callbacks);
    expect(props.printAfterConvertFacture).toBe(printedFacture);
    expect(props.printAfterConvertDeliveryNote).toBe(printedNote);
    expect(props.printAfterConvertToken).toBe(token);
  });

  it('drops the printed record and keeps the counter, so that the record is printed once', () => {
    const actions: HandoverAction[] = [];
    const props = screenProps('sales', initialNavigation(false), 'sales', null, { ...frame, handover: held, onHandover: (a) => actions.push(a) }, callbacks);
    props.onPrintAfterConvertDone();
    expect(actions).toEqual([{ type: 'facturePrinted' }]);
    const after = handoverReducer(held, actions[0]!);
    expect(after).toMatchObject({ facture: null, factureToken: 2, deliveryNote: note, deliveryNoteToken: 1 });
  });

  it.each<[string, SectionAccess | null, boolean]>([
    ['nobody logged in', null, false],
    ['an operator who may edit delivery notes', rights(['sales', 'deliveryNotes'], ['deliveryNotes']), true],
    ['an operator who may only view them', rights(['sales', 'deliveryNotes'], []), false],
  ])('offers the conversion into a delivery note to %s: %s', (_, access, offered) => {
    expect(screenProps('sales', initialNavigation(false), 'sales', access, frame, callbacks).canConvertToDeliveryNote).toBe(offered);
  });
});
