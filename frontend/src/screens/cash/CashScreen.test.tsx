import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CashbookEntryDto, CashbookPageDto, DashboardRollupsDto } from '../../commands/records';
import type { ScreenProps } from '../../frame/screenProps';
import { idleWrites, screenTestProps } from '../../frame/screenPropsTesting';
import { emptyWorkspace } from '../../frame/workspace';
import { dashboardStrings } from '../../i18n';
import { cells, exportRecorder, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import { CashScreen } from './CashScreen';
import { cashEntry, drawerState } from './cashTesting';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;

const repairPay = cashEntry('p7', { source: 'payment', repairId: 42, repairClient: 'Zud', amount: 3000, paymentMethod: '', recordedAt: '2026-03-01T10:00:00Z' });
const rent = cashEntry('m5', { entryType: 'خروج', amount: 1500, manualLabel: 'Loyer mars', manualCategory: 'إيجار', recordedAt: '2026-03-02T10:00:00Z' });
const salary = cashEntry('m6', { source: 'payroll', entryType: 'خروج', amount: 500, manualLabel: 'Salaire', recordedAt: '2026-03-03T10:00:00Z' });

function page(items: CashbookEntryDto[], change: Partial<CashbookPageDto> = {}): CashbookPageDto {
  return {
    items,
    totalCount: items.length,
    totalIn: 3000,
    totalOut: 2000,
    salesIn: 0,
    repairsIn: 3000,
    manualCount: 2,
    methodBreakdown: [{ method: 'نقدي', isCash: true, totalIn: 3000, totalOut: 2000, countIn: 1, countOut: 2 }],
    ...change,
  };
}

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      cashbook_list_page: page([salary, rent, repairPay]),
      cash_register_get: drawerState(),
      cash_register_open_session: drawerState({ isSessionOpen: true }),
      cash_register_close_session: drawerState(),
      cash_register_reconcile: drawerState(),
      ui_suggestions_set: null,
      ...replies,
    },
    refuseUnknown: true,
  });
}

const { written, services } = exportRecorder();
const onWorkspaceRefresh = vi.fn(async () => {});
const addManualTransaction = vi.fn(async () => {});
const deleteManualTransaction = vi.fn(async (_id: number) => {});
const writes = { ...idleWrites, addManualTransaction, deleteManualTransaction };

beforeEach(() => {
  bridge.invoke.mockReset();
  onWorkspaceRefresh.mockClear();
  addManualTransaction.mockReset();
  deleteManualTransaction.mockReset();
  written.length = 0;
  localStorage.clear();
  backEnd();
});
afterEach(cleanup);

function mount(change: Partial<ScreenProps> = {}) {
  return mountScreen((next) => (
    <CashScreen {...screenTestProps('cash', 'fr', { onWorkspaceRefresh, writes, ...change, ...next })} services={services} />
  ));
}

const { bodyRows } = listTable(fr.cashTableAria);
const rowOf = (id: string) => bodyRows().find((row) => row.getAttribute('data-row') === id)!;
const figure = (key: string) => document.querySelector(`[data-figure="${key}"] .list-figure-value`)?.textContent;
const drawerDialog = () => within(screen.getByRole('dialog', { name: /caisse|comptage/i }));
/** Types into a suggestion field and leaves it, which keeps the typed text. */
const pick = (field: HTMLElement, text: string) => {
  fireEvent.focus(field);
  type(field, text);
  fireEvent.blur(field);
};
const counted = () => drawerDialog().getByLabelText(fr.cashSessionCountedLabel);

describe('CashScreen journal', () => {
  it('shows the first page with its labels, payment words, categories and running balances from the opening balance', async () => {
    await mount();
    expect(argsOf(bridge.invoke, 'cashbook_list_page')[0]).toEqual({
      filters: { search: '', entryType: '', source: '', sortBy: '' },
      page: 1,
      pageSize: 25,
    });
    // The running balances read every row of the filters, 200 at a time.
    expect(argsOf(bridge.invoke, 'cashbook_list_page').some((args) => args.pageSize === 200)).toBe(true);
    expect(bodyRows().map((row) => cells(row).slice(0, 10))).toEqual([
      ['m6', 'Sortie', 'Salaire', '-DZD 500', '2026-03-04', 'Espèces', '-', '-', 'Employes', '+DZD 3\u202f000'],
      ['m5', 'Sortie', 'Loyer mars', '-DZD 1\u202f500', '2026-03-04', 'Espèces', 'Loyer', '-', 'Manuel', '+DZD 3\u202f500'],
      ['p7', 'Entree', 'Zud — #42', '+DZD 3\u202f000', '2026-03-04', 'Reparations', '-', '-', 'Reparations', '+DZD 5\u202f000'],
    ]);
    expect(screen.getByText('1-3 sur 3 operations (25 / page)')).toBeTruthy();
    expect(figure('balance')).toBe('DZD 10\u202f000');
    expect(figure('in')).toBe('DZD 3\u202f000');
    expect(figure('count')).toBe('3');
    expect(screen.getByRole('region', { name: fr.cashMethodBreakdownTitle }).textContent).toContain('Total espèces (caisse)');
  });

  it('sends the filters, back to page 1, with the four names of a built-in category, and a search once the typing pauses', async () => {
    backEnd({ cashbook_list_page: page([rent], { totalCount: 60 }) });
    await mount();
    fireEvent.click(screen.getByRole('button', { name: '2' }));
    await settle();
    expect(argsOf(bridge.invoke, 'cashbook_list_page').at(-1)).toMatchObject({ page: 2, pageSize: 25 });
    type(screen.getByLabelText(fr.cashType), 'خروج');
    await settle();
    expect(argsOf(bridge.invoke, 'cashbook_list_page').filter((a) => a.pageSize === 25).at(-1)).toEqual({
      filters: { search: '', entryType: 'خروج', source: '', sortBy: '' },
      page: 1,
      pageSize: 25,
    });
    pick(screen.getByLabelText(fr.cashCategoryFilter), 'Loyer');
    await settle();
    expect(argsOf(bridge.invoke, 'cashbook_list_page').at(-1)?.filters.categoryVariants).toEqual(['إيجار', 'loyer', 'rent', 'alquiler']);
    type(screen.getByRole('searchbox'), 'zud');
    await settle();
    expect(argsOf(bridge.invoke, 'cashbook_list_page').at(-1)?.filters.search).toBe('');
    await waitFor(() => expect(argsOf(bridge.invoke, 'cashbook_list_page').at(-1)?.filters.search).toBe('zud'));
    await press(fr.cashReset);
    expect(argsOf(bridge.invoke, 'cashbook_list_page').at(-1)?.filters).toEqual({ search: '', entryType: '', source: '', sortBy: '' });
  });

  it('keeps the page on screen when a later load fails, and shows no running balance when the rows cannot be read', async () => {
    let failing = false;
    backEnd({
      cashbook_list_page: (args) => {
        if (failing) throw new Error('disk I/O error');
        return page([salary, rent, repairPay], args.pageSize === 200 ? {} : { totalCount: 60 });
      },
    });
    await mount();
    failing = true;
    fireEvent.click(screen.getByRole('button', { name: '2' }));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toContain(fr.cashLoadFailed));
    expect(bodyRows()).toHaveLength(3);
    type(screen.getByLabelText(fr.cashSource), 'manual');
    await waitFor(() => expect(cells(rowOf('m5'))[9]).toBe('—'));
  });

  it('reads "no operation" with 0-0 when the journal is empty', async () => {
    backEnd({ cashbook_list_page: page([], { totalIn: 0, totalOut: 0, manualCount: 0, methodBreakdown: [] }) });
    await mount();
    expect(screen.getByText(fr.cashEmptyNone)).toBeTruthy();
    expect(screen.getByText('0-0 sur 0 operations (25 / page)')).toBeTruthy();
    expect(screen.queryByRole('region', { name: fr.cashMethodBreakdownTitle })).toBeNull();
  });

  it('shows the customer receivables of the roll-ups', async () => {
    await mount({ workspace: { ...emptyWorkspace(), rollups: { receivablesDzd: 42000 } as DashboardRollupsDto } });
    expect(figure('receivables')).toBe('DZD 42\u202f000');
  });

  it('exports every row of the filters as one sheet named after the journal', async () => {
    const view = await mount();
    await view.rerender({ exportTriggerToken: 1 });
    await waitFor(() => expect(written).toHaveLength(1));
    expect(written[0]!.fileName).toBe('tolvane-cash-2026-03-04');
    expect(written[0]!.sheets[0]!.name).toBe('Journal de caisse');
    expect(written[0]!.sheets[0]!.rows[1]).toEqual({
      ID: 'm5',
      Type: 'Sortie',
      Libelle: 'Loyer mars',
      Montant: 1500,
      Date: '2026-03-04',
      Paiement: 'Espèces',
      Categorie: 'Loyer',
      Source: 'Manuel',
      Note: '',
    });
  });
});

describe('CashScreen drawer', () => {
  it('opens the drawer with an empty count as 0, after which the balance reads an empty drawer at opening', async () => {
    let opened = false;
    backEnd({
      cash_register_open_session: () => {
        opened = true;
        return drawerState({ isSessionOpen: true });
      },
      cash_register_get: () => drawerState({ isSessionOpen: opened }),
    });
    await mount();
    await press(fr.cashSessionOpenBtn);
    await press(fr.cashSessionConfirmOpen, drawerDialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'cash_register_open_session')).toEqual([{ physicalCountedDzd: 0 }]);
    expect(onWorkspaceRefresh).toHaveBeenCalled();
    expect(document.querySelector('[data-figure="balance"]')?.textContent).toContain(fr.cashWSessionEmpty);
    expect(screen.getByRole('button', { name: fr.cashSessionCloseBtn })).toBeTruthy();
  });

  it('closes against the expected balance, showing the difference of the count, and sends the choice of the opening balance', async () => {
    backEnd({ cash_register_get: drawerState({ isSessionOpen: true, sessionOpenedAt: '2026-03-04T08:00:00' }) });
    await mount();
    await press(fr.cashSessionCloseBtn);
    expect((counted() as HTMLInputElement).value).toBe('10000');
    expect(drawerDialog().getByText(/Selon le registre/).textContent).toBe('Selon le registre (attendu): DZD 10\u202f000');
    type(counted(), '9 500');
    const difference = document.querySelector('[data-difference]')!;
    expect(difference.textContent).toBe('Ecart (compte − registre): -DZD 500');
    expect(difference.classList.contains('diff-warn')).toBe(true);
    fireEvent.click(drawerDialog().getByRole('checkbox'));
    await press(fr.cashSessionConfirmClose, drawerDialog());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(argsOf(bridge.invoke, 'cash_register_close_session')).toEqual([{ physicalCountedDzd: 9500, syncBooks: false }]);
  });

  it('re-counts with a comma, does nothing for a negative count, and keeps the dialog on a refusal with a notice', async () => {
    backEnd({ cash_register_reconcile: { reject: 'database is locked' } });
    await mount();
    await press(fr.cashSessionReconcileBtn);
    type(counted(), '-5');
    await press(fr.cashSessionConfirmReconcile, drawerDialog());
    expect(argsOf(bridge.invoke, 'cash_register_reconcile')).toEqual([]);
    type(counted(), '12 500,5');
    await press(fr.cashSessionConfirmReconcile, drawerDialog());
    await waitFor(() => expect(screen.getByRole('alertdialog')).toBeTruthy());
    expect(argsOf(bridge.invoke, 'cash_register_reconcile')).toEqual([{ physicalCountedDzd: 12500.5 }]);
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.cashSessionFailed);
    expect((counted() as HTMLInputElement).value).toBe('12 500,5');
  });

  it('hides the drawer buttons, disables the row writes and opens no form for a read-only operator', async () => {
    const view = await mount({ readOnly: true });
    await view.rerender({ readOnly: true, addTriggerToken: 1 });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('button', { name: fr.cashSessionOpenBtn })).toBeNull();
    expect(screen.queryByRole('button', { name: fr.cashSessionReconcileBtn })).toBeNull();
    expect((within(rowOf('m5')).getByRole('button', { name: fr.cashAriaDelete }) as HTMLButtonElement).disabled).toBe(true);
    expect((within(rowOf('m5')).getByRole('button', { name: fr.cashAriaEdit }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('CashScreen movements', () => {
  it('records a new movement through the frame, after asking for a CCP account', async () => {
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    const form = within(screen.getByRole('dialog', { name: fr.cashModalAria }));
    type(form.getByLabelText(fr.cashFType), 'خروج');
    type(form.getByLabelText(fr.cashFLabel, { exact: false }), ' Facture électricité ');
    type(form.getByLabelText(fr.cashFAmount, { exact: false }), '2500');
    pick(form.getByLabelText('Mode de paiement'), 'CCP');
    pick(form.getByLabelText(fr.cashFCategory), 'Électricité');
    await press(fr.cashSubmit, form);
    expect(screen.getByRole('alertdialog').textContent).toContain('Compte CCP');
    expect(addManualTransaction).not.toHaveBeenCalled();
    fireEvent.click(within(screen.getByRole('alertdialog')).getAllByRole('button').at(-1)!);
    pick(form.getByLabelText('Compte CCP', { exact: false }), '0021 45');
    await press(fr.cashSubmit, form);
    await waitFor(() => expect(screen.queryByRole('dialog', { name: fr.cashModalAria })).toBeNull());
    expect(addManualTransaction).toHaveBeenCalledWith({
      type: 'خروج',
      label: 'Facture électricité',
      amount: 2500,
      date: '2026-03-04',
      paymentMethod: 'CCP',
      paymentAccount: '0021 45',
      note: '',
      category: 'Électricité',
    });
  });

  it('keeps the form open with its values when the back end refuses the movement', async () => {
    addManualTransaction.mockRejectedValue('montant invalide');
    const view = await mount();
    await view.rerender({ addTriggerToken: 1 });
    const form = within(screen.getByRole('dialog', { name: fr.cashModalAria }));
    expect((form.getByLabelText('Mode de paiement') as HTMLInputElement).value).toBe('Espèces');
    type(form.getByLabelText(fr.cashFLabel, { exact: false }), 'Achat');
    type(form.getByLabelText(fr.cashFAmount, { exact: false }), '100');
    await press(fr.cashSubmit, form);
    await waitFor(() => expect(addManualTransaction).toHaveBeenCalled());
    expect(addManualTransaction.mock.calls[0]).toMatchObject([{ paymentMethod: 'Espèces', amount: 100 }]);
    await settle();
    expect((form.getByLabelText(fr.cashFLabel, { exact: false }) as HTMLInputElement).value).toBe('Achat');
  });

  it('deletes a manual movement by its number after the question, and refuses the other rows without asking', async () => {
    await mount();
    await press(fr.cashAriaDelete, within(rowOf('m6')));
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.cashDeletePayrollLinked);
    fireEvent.click(within(screen.getByRole('alertdialog')).getAllByRole('button').at(-1)!);
    await press(fr.cashAriaDelete, within(rowOf('p7')));
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.cashDeleteManualOnly);
    fireEvent.click(within(screen.getByRole('alertdialog')).getAllByRole('button').at(-1)!);
    await press(fr.cashAriaDelete, within(rowOf('m5')));
    const question = within(screen.getByRole('dialog', { name: fr.cashAriaDelete }));
    expect(question.getByText(/Loyer mars/).textContent).toBe('Supprimer:\nLoyer mars — DZD 1\u202f500 (2026-03-04)');
    await press(fr.cashAriaDelete, question);
    expect(deleteManualTransaction).toHaveBeenCalledWith(5);
    await waitFor(() => expect(screen.queryByRole('dialog', { name: fr.cashAriaDelete })).toBeNull());
  });

  it('keeps the question open with the failure notice when the back end refuses a deletion', async () => {
    deleteManualTransaction.mockRejectedValue('mouvement lié à une dette');
    await mount();
    await press(fr.cashAriaDelete, within(rowOf('m5')));
    await press(fr.cashAriaDelete, within(screen.getByRole('dialog', { name: fr.cashAriaDelete })));
    await waitFor(() => expect(screen.getByRole('dialog', { name: fr.cashAriaDelete }).textContent).toContain(fr.cashDeleteError));
    deleteManualTransaction.mockRejectedValue('payroll_linked: salaire');
    await press(fr.cashAriaDelete, within(screen.getByRole('dialog', { name: fr.cashAriaDelete })));
    await waitFor(() => expect(screen.getByRole('dialog', { name: fr.cashAriaDelete }).textContent).toContain(fr.cashDeletePayrollLinked));
  });

  it('tells that editing is not offered, and shows the details of a row', async () => {
    await mount();
    await press(fr.cashAriaEdit, within(rowOf('m5')));
    expect(screen.getByRole('alertdialog').textContent).toContain(fr.cashEditComingSoon);
    fireEvent.click(within(screen.getByRole('alertdialog')).getAllByRole('button').at(-1)!);
    await press(fr.cashAriaView, within(rowOf('p7')));
    expect(screen.getByRole('alertdialog').textContent).toContain('Libelle: Zud — #42');
  });
});
