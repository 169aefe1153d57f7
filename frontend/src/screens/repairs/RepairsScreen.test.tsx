import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DashboardRollupsDto, RepairDto, RepairPaymentRecord, RepairStats } from '../../commands/records';
import { applyRollupsDelta, inverseDelta, type RollupsCorrection } from '../../frame/rollupCorrections';
import type { ScreenProps } from '../../frame/screenProps';
import { emptyWorkspace, heldEmployee } from '../../frame/workspace';
import { dashboardStrings, UiLanguageContext } from '../../i18n';
import { exportRecorder } from '../../components/listScreen/listScreenTesting';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { RepairsScreen } from './RepairsScreen';
import type { RepairsScreenServices } from './useRepairsScreen';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, calledNames, fakeBackend, inTurn, malformed } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;

function repair(id: number, change: Partial<RepairDto> = {}): RepairDto {
  return {
    id,
    client: `Client ${id}`,
    phone: '0555123456',
    device: 'Galaxy A52',
    issue: 'شاشة مكسورة',
    price: '5000',
    partsUsed: '-',
    employee: '',
    status: 'قيد الانتظار',
    date: '2026-03-01',
    barcode: `QX-0000000${id}-111`,
    accCharger: false,
    accCase: false,
    accSim: false,
    accSd: false,
    accBox: false,
    brand: 'Samsung',
    imei: '',
    color: '',
    devicePasscode: '',
    deposit: '',
    notes: '',
    estimatedDurationDays: 0,
    rowVersion: 3,
    depositPaymentNote: '',
    depositPaymentMethod: '',
    ...change,
  };
}

const amine = repair(1, { client: 'Amine Khelifi', phone: '0555 12 34 56', partsUsed: 'Ecran x1#12' , employee: 'Karim' });
const late = repair(2, { client: 'Sara', phone: '12', estimatedDurationDays: 1, date: '2026-02-01' });
const ownStats: RepairStats = {
  repairStatTotal: 42,
  repairStatWeek: 3,
  repairProcessing: 2,
  repairReadyTotal: 1,
  repairReadyToday: 0,
  todayIncomeDzd: 250,
  yesterdayIncomeDzd: 200,
};

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      repair_list_page: { items: [amine, late], totalCount: 2 },
      repair_stats: ownStats,
      repair_upsert: ({ repair: saved }) => ({ ...saved, id: saved.id > 0 ? saved.id : 30, depositPaymentNote: '', depositPaymentMethod: '' }),
      repair_status_update: ({ id, status }) => ({ ...(id === 1 ? amine : late), status, rowVersion: 4 }),
      repair_delete: { reject: 'Suppression refusée : cette fiche a des versements.' },
      repair_payment_add: ({ payload }): RepairPaymentRecord => ({
        id: 77,
        repairId: payload.repairId,
        amount: payload.amount,
        date: payload.date,
        note: payload.note ?? '',
        repairClient: 'Amine Khelifi',
        paymentMethod: payload.paymentMethod ?? '',
        paymentAccount: payload.paymentAccount ?? '',
      }),
      customer_ensure: ({ name, phone }) => ({ id: 5, name, phone }),
      ...replies,
    },
    refuseUnknown: true,
  });
}

const { written, services: sheetServices } = exportRecorder();
const openChat = vi.fn<RepairsScreenServices['openChat']>(async (phone) => phone.replace(/\D/g, '').length >= 9);
const services: RepairsScreenServices = {
  now: () => new Date(2026, 2, 4, 10, 30),
  random: () => 0,
  openChat,
  shopName: async () => 'Atelier Nour',
  writeSheets: sheetServices.writeSheets,
};
const onWorkspaceRefresh = vi.fn(async () => {});

function propsWith(change: Partial<ScreenProps> = {}): ScreenProps {
  // The frame's held paid totals: 1 000 paid on repair 1.
  const workspace = { ...emptyWorkspace(), paidTotals: new Map([[1, 1000]]) };
  return screenTestProps('repairs', 'fr', { workspace, onWorkspaceRefresh, ...change });
}

const settle = () => act(async () => {});

async function mount(change: Partial<ScreenProps> = {}) {
  const view = render(
    <UiLanguageContext.Provider value="fr">
      <RepairsScreen {...propsWith(change)} services={services} />
    </UiLanguageContext.Provider>,
  );
  await settle();
  const rerender = async (next: Partial<ScreenProps>) => {
    view.rerender(
      <UiLanguageContext.Provider value="fr">
        <RepairsScreen {...propsWith({ ...change, ...next })} services={services} />
      </UiLanguageContext.Provider>,
    );
    await settle();
  };
  return { rerender };
}

const table = () => within(screen.getByRole('table', { name: fr.repairsTableAria }));
const rowOf = (client: string) => table().getByText(client).closest('tr') as HTMLElement;
const dialogNamed = (name: string) => within(screen.getByRole('dialog', { name }));
const press = async (scope: Pick<typeof screen, 'getByRole'>, name: string) => {
  fireEvent.click(scope.getByRole('button', { name }));
  await settle();
};
/** Closes the required-field alert with its OK button. */
const closeAlert = () => fireEvent.click(within(screen.getByRole('alertdialog')).getByText('OK'));
/** Types into a suggestion field and takes the first item offered (the typed text when new). */
const pick = (input: HTMLElement, text: string) => {
  fireEvent.focus(input);
  type(input, text);
  fireEvent.keyDown(input, { key: 'Enter' });
};
const type = (element: HTMLElement, value: string) => fireEvent.change(element, { target: { value } });
/** Types a quick search and presses Enter, which searches without waiting for a pause. */
const search = (value: string) => {
  const field = screen.getByPlaceholderText(fr.repairsSearchPlaceholder);
  type(field, value);
  fireEvent.keyDown(field, { key: 'Enter' });
};

beforeEach(() => {
  bridge.invoke.mockReset();
  onWorkspaceRefresh.mockClear();
  openChat.mockClear();
  written.length = 0;
  localStorage.clear();
  backEnd();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the repairs list', () => {
  it('loads the first page and the statistics with the default filters, and draws the cards from them', async () => {
    await mount();
    const defaults = argsOf(bridge.invoke, 'repair_list_page')[0];
    expect(defaults).toEqual({
      filters: {
        search: '',
        status: 'الكل',
        advancedStatus: 'الكل',
        device: '',
        issue: '',
        dateFrom: '',
        dateTo: '',
        minPrice: '',
        maxPrice: '',
        employee: '',
        unpaidOnly: false,
      },
      page: 1,
      pageSize: 25,
    });
    expect(argsOf(bridge.invoke, 'repair_stats')).toEqual([{ filters: defaults!.filters }]);
    const cards = [...document.querySelectorAll('.rp-stat-card')].map((card) => card.textContent);
    expect(cards).toEqual([
      'Total reparations42+3 cette semaine',
      'En cours2Atelier actif',
      'Pret a retirer10 aujourd’hui',
      'CA du jourDZD 250+25% vs veille',
    ]);
    const row = within(rowOf('Amine Khelifi'));
    expect(row.getByText('Écran cassé')).toBeTruthy();
    expect(row.getByText(`${fr.repairsPaidPrefix} DZD 1 000`)).toBeTruthy();
    expect(row.getByText('Ecran x1')).toBeTruthy();
    // The repair whose estimated day has passed is shown late.
    expect(within(rowOf('Sara')).getByText('En retard')).toBeTruthy();
    expect(within(rowOf('Amine Khelifi')).queryByText('En retard')).toBeNull();
  });

  it('sends the quick search, the status, the unpaid filter and the advanced filters, each from page 1', async () => {
    await mount();
    search('QX-12');
    await settle();
    type(within(document.querySelector<HTMLElement>('.list-filters')!).getByLabelText(fr.repairsStatusFilterLabel), 'متأخر');
    await settle();
    fireEvent.click(screen.getByLabelText(fr.repairsUnpaidFilterTag));
    await settle();
    await press(screen, fr.repairsAdvancedFilters);
    const filters = dialogNamed(fr.repairsFiltersAria);
    type(filters.getByLabelText(fr.repairsFilterDevice), 'A52');
    type(filters.getByLabelText(fr.repairsFilterMinPrice), '1000');
    await press(filters, fr.repairsFiltersApply);
    const last = argsOf(bridge.invoke, 'repair_list_page').at(-1)!;
    expect(last).toMatchObject({ page: 1, filters: { search: 'QX-12', status: 'متأخر', unpaidOnly: true, device: 'A52', minPrice: '1000' } });
    expect(argsOf(bridge.invoke, 'repair_stats').at(-1)).toEqual({ filters: last.filters });
    // Reset brings the advanced part back to its defaults and keeps the quick search.
    fireEvent.click(screen.getByRole('button', { name: new RegExp(`^${fr.repairsAdvancedFilters}\\s*2$`) }));
    await settle();
    await press(dialogNamed(fr.repairsFiltersAria), fr.repairsFiltersReset);
    expect(argsOf(bridge.invoke, 'repair_list_page').at(-1)!.filters).toMatchObject({ search: 'QX-12', device: '', minPrice: '' });
  });

  it('takes a scanned code as the search over every status, but not while a dialog is open', async () => {
    await mount();
    const statusFilter = within(document.querySelector<HTMLElement>('.list-filters')!).getByLabelText(fr.repairsStatusFilterLabel);
    type(statusFilter, 'تم الإصلاح');
    await settle();
    const scan = async (code: string) => {
      for (const key of code) fireEvent.keyDown(document, { key });
      fireEvent.keyDown(document, { key: 'Enter' });
      await settle();
    };
    await scan('QX-12345678-456');
    expect(argsOf(bridge.invoke, 'repair_list_page').at(-1)).toMatchObject({ page: 1, filters: { search: 'QX-12345678-456', status: 'الكل' } });
    await press(within(rowOf('Amine Khelifi')), fr.repairsViewAria);
    const before = argsOf(bridge.invoke, 'repair_list_page').length;
    await scan('QX-99999999-999');
    expect(argsOf(bridge.invoke, 'repair_list_page')).toHaveLength(before);
  });

  const cardValues = () => [...document.querySelectorAll('.rp-stat-card .list-figure-value')].map((value) => value.textContent);
  const cardsBusy = () => document.querySelector('.repairs-screen .list-figures')?.getAttribute('aria-busy');

  it('holds the four card places with a dash under a filter whose statistics failed, and shows the roll-ups without filter', async () => {
    backEnd({ repair_stats: { reject: 'database is locked' } });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const rollups = malformed('dashboard_rollups_load', { ...ownStats, repairStatTotal: 9 });
    await mount({ workspace: { ...emptyWorkspace(), rollups } });
    expect(cardValues()).toEqual(['9', '2', '1', 'DZD 250']);
    expect(document.querySelector('.rp-unpaid-total')?.textContent).toBe(`${fr.repairsUnpaidTotalTag}: DZD 0`);
    search('Sara');
    await settle();
    expect(cardValues()).toEqual(['—', '—', '—', '—']);
  });

  it('keeps the last cards, marked busy, while the statistics of a search are on their way', async () => {
    let answer: (reply: RepairStats) => void = () => {};
    backEnd({ repair_stats: inTurn('repair_stats', ownStats, () => new Promise<RepairStats>((resolve) => (answer = resolve))) });
    await mount();
    expect([cardValues()[0], cardsBusy()]).toEqual(['42', 'false']);
    search('Sara');
    await settle();
    expect([cardValues()[0], cardsBusy()]).toEqual(['42', 'true']);
    await act(async () => answer({ ...ownStats, repairStatTotal: 1 }));
    expect([cardValues()[0], cardsBusy()]).toEqual(['1', 'false']);
  });

  it.each<[string, Replies, string | null, string]>([
    ['loading until the first page comes', { repair_list_page: () => new Promise<never>(() => {}) }, null, fr.frameListLoading],
    ['that the shop has no repair, without a filter', { repair_list_page: { items: [], totalCount: 0 } }, null, fr.repairsNoRecords],
    ['that no repair matches, with a search', { repair_list_page: { items: [], totalCount: 0 } }, 'Nadia', fr.repairsEmpty],
  ])('says %s', async (_, replies, searched, words) => {
    backEnd(replies);
    await mount();
    if (searched !== null) search(searched);
    await settle();
    expect(document.querySelector('.repairs-screen .list-empty')?.textContent).toBe(words);
  });

  it('asks for a typed search once, when the typing pauses', async () => {
    await mount();
    const field = screen.getByPlaceholderText<HTMLInputElement>(fr.repairsSearchPlaceholder);
    const searched = () => argsOf(bridge.invoke, 'repair_list_page').map((args) => args.filters.search).filter((text) => text !== '');
    for (const text of ['S', 'Sa', 'Sar', 'Sara']) type(field, text);
    await settle();
    expect(field.value).toBe('Sara');
    expect(searched()).toEqual([]);
    await waitFor(() => expect(searched()).toEqual(['Sara']));
    expect(argsOf(bridge.invoke, 'repair_stats').at(-1)).toMatchObject({ filters: { search: 'Sara' } });
  });

  it('shows what is paid and the outstanding total as the frame holds them, and asks no total of its own', async () => {
    const held = (paid: number, receivablesDzd: number | null) => ({
      workspace: {
        ...emptyWorkspace(),
        paidTotals: new Map([[1, paid]]),
        rollups: receivablesDzd === null ? null : ({ receivablesDzd } as DashboardRollupsDto),
      },
    });
    const { rerender } = await mount(held(1000, null));
    expect(within(rowOf('Amine Khelifi')).getByText(`${fr.repairsPaidPrefix} DZD 1 000`)).toBeTruthy();
    // Without the frame's roll-ups no outstanding total is known, so none is shown.
    expect(document.querySelector('.rp-unpaid-total')).toBeNull();
    // The frame's next load.
    await rerender(held(2500, 12500));
    expect(within(rowOf('Amine Khelifi')).getByText(`${fr.repairsPaidPrefix} DZD 2 500`)).toBeTruthy();
    expect(document.querySelector('.rp-unpaid-total')?.textContent).toBe(`${fr.repairsUnpaidTotalTag}: DZD 12\u202f500`);
    expect(calledNames(bridge.invoke)).not.toContain('repair_payment_totals_list');
  });
});

describe('the repair form', () => {
  it('opens a new ticket at the header button, stops an incomplete one and sends a complete one whole', async () => {
    const { rerender } = await mount();
    await rerender({ addTriggerToken: 1 });
    const form = dialogNamed(fr.repairsFormAddAria);
    expect((form.getByLabelText(fr.repairsFieldBarcode) as HTMLInputElement).value).toBe(`QX-${String(new Date(2026, 2, 4, 10, 30).getTime()).slice(-8)}-100`);
    await press(form, fr.repairsFormSaveNew);
    expect(screen.getByRole('alertdialog', { name: 'À compléter' }).textContent).toContain('• Nom du client');
    expect(argsOf(bridge.invoke, 'repair_upsert')).toEqual([]);
    closeAlert();

    type(form.getByLabelText(fr.repairsFieldClientName, { exact: false }), 'Yacine');
    type(form.getByLabelText(fr.repairsFieldPhone, { exact: false }), '0661 00 11 22');
    pick(form.getByLabelText(fr.repairsFieldBrand, { exact: false }), 'Condor');
    type(form.getByLabelText(fr.repairsFieldModel, { exact: false }), 'Redmi 12');
    pick(form.getByLabelText(fr.repairsFieldFault, { exact: false }), 'Ne charge pas');
    type(form.getByLabelText(fr.repairsFieldDeposit), '1000');
    fireEvent.click(form.getByLabelText(fr.repairsAccessoryCharger));
    await settle();
    await press(form, fr.repairsFormSaveNew);
    await settle();
    const [sent] = argsOf(bridge.invoke, 'repair_upsert');
    expect(sent!.repair).toMatchObject({
      id: 0,
      client: 'Yacine',
      phone: '0661 00 11 22',
      brand: 'Condor',
      device: 'Redmi 12',
      status: 'قيد الانتظار',
      date: '2026-03-04',
      price: '0',
      deposit: '1000',
      partsUsed: '-',
      accCharger: true,
      depositPaymentNote: 'Acompte (1er versement)',
      depositPaymentMethod: 'Espèces',
    });
    expect(Object.keys(sent!.repair)).toHaveLength(26);
    // The phone was not among the held customers: it joins the register.
    expect(argsOf(bridge.invoke, 'customer_ensure')).toEqual([{ name: 'Yacine', phone: '0661 00 11 22' }]);
    expect(screen.queryByRole('dialog', { name: fr.repairsFormAddAria })).toBeNull();
    expect(onWorkspaceRefresh).toHaveBeenCalled();
    // A brand of the shop's own joins its list; a catalogue fault does not.
    expect(JSON.parse(localStorage.getItem('tolvane_brandSuggestionsV1') ?? '[]')).toEqual(['Condor']);
    expect(JSON.parse(localStorage.getItem('tolvane_issueSuggestionsV1') ?? '[]')).toEqual([]);
  });

  it('fills the customer from the frame’s customers: the first ones at first, then those the typed words find', async () => {
    const customers = [
      { id: 4, name: 'Amine Khelifi', phone: '0550 12 34 56' },
      { id: 9, name: 'Sara Bouzid ', phone: ' 0661 22 33 44' },
      { id: 11, name: 'Sarah Meziane', phone: '0770 98 76 54' },
    ];
    const { rerender } = await mount({ workspace: { ...emptyWorkspace(), customers } });
    await rerender({ addTriggerToken: 1 });
    const form = dialogNamed(fr.repairsFormAddAria);
    const picker = form.getByPlaceholderText(fr.repairsFieldPrevCustomerPlaceholder);
    const offered = () =>
      screen.queryAllByRole('listbox').flatMap((list) => within(list).queryAllByRole('option').map((option) => option.textContent));
    const mark = calledNames(bridge.invoke).length;
    fireEvent.focus(picker);
    await waitFor(() => expect(offered()).toEqual(['Amine Khelifi - 0550 12 34 56', 'Sara Bouzid - 0661 22 33 44', 'Sarah Meziane - 0770 98 76 54']));
    type(picker, ' SARA 0661 ');
    await waitFor(() => expect(offered()).toEqual(['Sara Bouzid - 0661 22 33 44']));
    type(picker, '98 76');
    await waitFor(() => expect(offered()).toEqual(['Sarah Meziane - 0770 98 76 54']));
    type(picker, 'sara');
    fireEvent.click(within(await screen.findByRole('option', { name: 'Sara Bouzid - 0661 22 33 44' })).getByRole('button'));
    expect(form.getByLabelText<HTMLInputElement>(fr.repairsFieldClientName, { exact: false }).value).toBe('Sara Bouzid');
    expect(form.getByLabelText<HTMLInputElement>(fr.repairsFieldPhone, { exact: false }).value).toBe('0661 22 33 44');
    // The suggestions are the frame's: the page asks the back end for none.
    expect(calledNames(bridge.invoke).slice(mark)).toEqual([]);
  });

  it('keeps the form open with the back end’s refusal when the save fails', async () => {
    backEnd({ repair_upsert: { reject: 'Montant invalide : acompte' } });
    await mount();
    await press(within(rowOf('Amine Khelifi')), fr.frameEditAria);
    const form = dialogNamed(fr.repairsFormEditAria);
    await press(form, fr.repairsFormSaveEdit);
    await settle();
    expect(form.getByRole('alert').textContent).toBe('Montant invalide : acompte');
    const [sent] = argsOf(bridge.invoke, 'repair_upsert');
    expect(sent!.repair).toMatchObject({ id: 1, rowVersion: 3, partsUsed: 'Ecran x1#12', employee: 'Karim', barcode: 'QX-00000001-111' });
  });

  it('adds held spare parts to the ticket and asks for the technician then', async () => {
    const workspace = { ...emptyWorkspace(), parts: [{ id: 12, name: 'Ecran A52', quantity: 4, sellPrice: 3500 }] };
    const { rerender } = await mount({ workspace });
    await rerender({ addTriggerToken: 1 });
    const form = dialogNamed(fr.repairsFormAddAria);
    type(form.getByLabelText(fr.repairsPartsSearchPh), 'ecran');
    fireEvent.click(form.getByRole('button', { name: /Ecran A52/ }));
    await settle();
    const parts = within(form.getByRole('table', { name: fr.repairsPartsTitle }));
    expect(parts.getByText('Ecran A52')).toBeTruthy();
    expect(parts.getByText('DZD 3 500')).toBeTruthy();
    type(form.getByLabelText(fr.repairsFieldClientName, { exact: false }), 'A');
    type(form.getByLabelText(fr.repairsFieldPhone, { exact: false }), '1');
    pick(form.getByLabelText(fr.repairsFieldBrand, { exact: false }), 'Apple');
    type(form.getByLabelText(fr.repairsFieldModel, { exact: false }), 'C');
    pick(form.getByLabelText(fr.repairsFieldFault, { exact: false }), 'Problème audio');
    await press(form, fr.repairsFormSaveNew);
    expect(screen.getByRole('alertdialog', { name: 'À compléter' }).textContent).toContain('• Technicien');
    expect(argsOf(bridge.invoke, 'repair_upsert')).toEqual([]);
  });
});

describe('the details dialog', () => {
  it('shows the ticket with every field closed, and stores nothing whatever reaches its fields', async () => {
    await mount();
    const mark = calledNames(bridge.invoke).length;
    await press(within(rowOf('Amine Khelifi')), fr.repairsViewAria);
    const view = screen.getByRole('dialog', { name: fr.repairsFormViewAria });
    const controls = [...view.querySelectorAll<HTMLInputElement>('input, select, textarea')];
    expect(controls.filter((control) => !control.disabled).map((control) => control.outerHTML)).toEqual([]);
    // The remembered-value fields are closed fields like the others, with no list to open.
    for (const [label, value] of [[fr.repairsFieldBrand, 'Samsung'], [fr.repairsFieldColor, ''], [fr.repairsFieldFault, 'شاشة مكسورة']] as const) {
      const field = within(view).getByLabelText(label, { exact: false }) as HTMLInputElement;
      expect([field.tagName, field.getAttribute('role'), field.disabled, field.value]).toEqual(['INPUT', null, true, value]);
    }
    const status = within(view).getByLabelText(fr.repairsFieldStatus, { exact: false }) as HTMLSelectElement;

    // Events that reach the fields all the same change nothing and send nothing.
    type(status, 'تم الإصلاح');
    type(status, 'تم الإلغاء');
    type(within(view).getByLabelText(fr.repairsFieldClientName, { exact: false }), 'Autre client');
    fireEvent.click(within(view).getByLabelText(fr.repairsAccessoryCharger));
    fireEvent.submit(view.querySelector('form')!);
    await settle();
    expect(status.value).toBe('قيد الانتظار');
    expect((within(view).getByLabelText(fr.repairsFieldClientName, { exact: false }) as HTMLInputElement).value).toBe('Amine Khelifi');
    expect(screen.queryByRole('dialog', { name: fr.repairsCancelTitle })).toBeNull();
    await press(within(view.querySelector<HTMLElement>('.rm-footer')!), fr.repairsFormClose);
    // The view sends nothing: the price of the ticket's part is the frame's.
    expect(calledNames(bridge.invoke).slice(mark)).toEqual([]);
  });
});

describe('the parts picker', () => {
  const heldParts = [
    { id: 12, name: 'Ecran A52', quantity: 4, sellPrice: 3500 },
    { id: 13, name: 'Ecran A52 OLED', quantity: 0, sellPrice: 6000 },
    { id: 14, name: 'Batterie A52', quantity: 2, sellPrice: 2000 },
  ];

  it('offers the frame’s parts that the typed words find, those in stock only, prices the picked line and asks nothing', async () => {
    const { rerender } = await mount({ workspace: { ...emptyWorkspace(), parts: heldParts } });
    await rerender({ addTriggerToken: 1 });
    const form = dialogNamed(fr.repairsFormAddAria);
    const mark = calledNames(bridge.invoke).length;
    type(form.getByLabelText(fr.repairsPartsSearchPh), 'ECRAN a52');
    await settle();
    const offered = [...form.getByLabelText(fr.repairsPartsSearchPh).parentElement!.querySelectorAll('li button')];
    expect(offered.map((button) => [button.querySelector('bdi')?.textContent, (button as HTMLButtonElement).disabled])).toEqual([
      ['Ecran A52', false],
      ['Ecran A52 OLED', true],
    ]);
    fireEvent.click(form.getByRole('button', { name: /Ecran A52 ·/ }));
    await settle();
    const parts = within(form.getByRole('table', { name: fr.repairsPartsTitle }));
    expect(parts.getByText('Ecran A52')).toBeTruthy();
    expect(parts.getByText('DZD 3 500')).toBeTruthy();
    expect(calledNames(bridge.invoke).slice(mark)).toEqual([]);
  });

  it('prices the lines of a stored ticket from the frame’s parts', async () => {
    await mount({ workspace: { ...emptyWorkspace(), parts: [{ id: 12, name: 'Ecran', quantity: 2, sellPrice: 3200 }] } });
    await press(within(rowOf('Amine Khelifi')), fr.frameEditAria);
    const parts = within(dialogNamed(fr.repairsFormEditAria).getByRole('table', { name: fr.repairsPartsTitle }));
    expect(parts.getByText('DZD 3 200')).toBeTruthy();
  });

  it('offers nothing and asks nothing while the frame holds no parts', async () => {
    const { rerender } = await mount();
    await rerender({ addTriggerToken: 1 });
    const form = dialogNamed(fr.repairsFormAddAria);
    const mark = calledNames(bridge.invoke).length;
    type(form.getByLabelText(fr.repairsPartsSearchPh), 'ecran');
    await settle();
    expect(form.getByLabelText(fr.repairsPartsSearchPh).parentElement!.querySelectorAll('li')).toHaveLength(0);
    expect(form.getByRole('status').textContent).toBe(fr.repairsPartsNoStock);
    expect(calledNames(bridge.invoke).slice(mark)).toEqual([]);
  });
});

describe('status changes and deletion', () => {
  it('asks before cancelling from the status menu and sends the change only when confirmed', async () => {
    await mount();
    const menu = within(rowOf('Amine Khelifi')).getByLabelText(fr.repairsColStatus);
    type(menu, 'تم الإلغاء');
    await settle();
    const question = dialogNamed(fr.repairsCancelTitle);
    expect(question.getByText(fr.repairsCancelMessage)).toBeTruthy();
    expect(argsOf(bridge.invoke, 'repair_status_update')).toEqual([]);
    await press(question, fr.repairsCancelConfirm);
    await settle();
    expect(argsOf(bridge.invoke, 'repair_status_update')).toEqual([{ id: 1, status: 'تم الإلغاء' }]);

    type(within(rowOf('Sara')).getByLabelText(fr.repairsColStatus), 'تم الإصلاح');
    await settle();
    expect(screen.queryByRole('dialog', { name: fr.repairsCancelTitle })).toBeNull();
    expect(argsOf(bridge.invoke, 'repair_status_update').at(-1)).toEqual({ id: 2, status: 'تم الإصلاح' });
  });

  it('sends nothing when the repair is kept', async () => {
    await mount();
    type(within(rowOf('Amine Khelifi')).getByLabelText(fr.repairsColStatus), 'تم الإلغاء');
    await settle();
    const question = screen.getByRole('dialog', { name: fr.repairsCancelTitle });
    expect([...question.querySelectorAll('.rm-footer button')].map((button) => button.textContent)).toEqual([
      'Garder la réparation',
      'Oui, annuler la réparation',
    ]);
    await press(within(question), fr.repairsCancelKeep);
    expect(screen.queryByRole('dialog', { name: fr.repairsCancelTitle })).toBeNull();
    expect(argsOf(bridge.invoke, 'repair_status_update')).toEqual([]);
  });

  it('shows the back end’s refusal of a delete unchanged', async () => {
    await mount();
    await press(within(rowOf('Amine Khelifi')), fr.frameDeleteAria);
    await press(dialogNamed(fr.repairsDeleteTitle), fr.repairsDeleteConfirm);
    await settle();
    expect(argsOf(bridge.invoke, 'repair_delete')).toEqual([{ id: 1 }]);
    const notice = screen.getByRole('alertdialog', { name: fr.frameInfoModalTitle });
    expect(within(notice).getByText('Suppression refusée : cette fiche a des versements.')).toBeTruthy();
  });
});

describe('payments', () => {
  it('adds a payment, then shows it in the history and what remains', async () => {
    await mount();
    await press(within(rowOf('Amine Khelifi')), fr.repairsPaymentsAria);
    const window = dialogNamed(fr.repairsPaymentsDialogAria);
    expect(window.getByText('DZD 4 000')).toBeTruthy();
    expect(window.getByText(fr.repairsPaymentsHistoryEmpty)).toBeTruthy();

    await press(window, fr.repairsPaymentsConfirm);
    expect(argsOf(bridge.invoke, 'repair_payment_add')).toEqual([]);
    closeAlert();

    type(window.getByLabelText(fr.repairsPaymentsAmount, { exact: false }), '1500');
    type(window.getByLabelText(fr.repairsPaymentsNote), ' 2e versement ');
    await press(window, fr.repairsPaymentsConfirm);
    expect(argsOf(bridge.invoke, 'repair_payment_add')).toEqual([
      { payload: { repairId: 1, amount: 1500, date: '2026-03-04', note: '2e versement', paymentMethod: 'Espèces', paymentAccount: '' } },
    ]);
    // What is paid moves by the payment at once: 2 500 of 5 000.
    await waitFor(() => expect(window.getAllByText('DZD 2 500')).toHaveLength(2));
    const history = within(window.getByRole('region', { name: fr.repairsPaymentsHistoryTitle }));
    expect(history.getByText('DZD 1 500')).toBeTruthy();
    expect(history.getByText('2e versement')).toBeTruthy();
    // One reload of the frame, which brings the totals: the page asks for none itself.
    expect(onWorkspaceRefresh).toHaveBeenCalledTimes(1);
    expect(calledNames(bridge.invoke)).not.toContain('repair_payment_totals_list');
  });

  it('shows the ticket’s whole history as the frame holds it, newest first, and follows the frame’s next load', async () => {
    const payment = (id: number, repairId: number, amount: number, note: string): RepairPaymentRecord => ({
      id,
      repairId,
      amount,
      date: `2026-03-0${id}`,
      note,
      repairClient: '',
      paymentMethod: 'Espèces',
      paymentAccount: '',
    });
    const payments = [payment(1, 1, 400, 'premier'), payment(2, 2, 900, 'autre fiche'), payment(3, 1, 600, 'second')];
    const { rerender } = await mount({ workspace: { ...emptyWorkspace(), payments, paidTotals: new Map([[1, 1000], [2, 900]]) } });
    await press(within(rowOf('Amine Khelifi')), fr.repairsPaymentsAria);
    const window = dialogNamed(fr.repairsPaymentsDialogAria);
    const notes = () =>
      [...window.getByRole('region', { name: fr.repairsPaymentsHistoryTitle }).querySelectorAll('li, tr')]
        .map((entry) => ['premier', 'second', 'troisième', 'autre fiche'].find((note) => entry.textContent?.includes(note)))
        .filter((note) => note !== undefined);
    expect(notes()).toEqual(['second', 'premier']);
    expect(window.getAllByText('DZD 1 000')).toHaveLength(1);
    await rerender({
      workspace: { ...emptyWorkspace(), payments: [...payments, payment(4, 1, 500, 'troisième')], paidTotals: new Map([[1, 1500], [2, 900]]) },
    });
    expect(notes()).toEqual(['troisième', 'second', 'premier']);
    expect(window.getAllByText('DZD 1 500').length).toBeGreaterThan(0);
    expect(calledNames(bridge.invoke)).not.toContain('repair_payment_totals_list');
  });

  it('writes a payment’s date in the withdraw question as its history entry writes it', async () => {
    const held: RepairPaymentRecord = {
      id: 9,
      repairId: 1,
      amount: 700,
      date: '2026-03-02T10:15:00+01:00',
      note: 'versement',
      repairClient: 'Amine Khelifi',
      paymentMethod: 'نقدي',
      paymentAccount: '',
    };
    await mount({ workspace: { ...emptyWorkspace(), payments: [held] } });
    await press(within(rowOf('Amine Khelifi')), fr.repairsPaymentsAria);
    const history = within(dialogNamed(fr.repairsPaymentsDialogAria).getByRole('region', { name: fr.repairsPaymentsHistoryTitle }));
    expect(history.getByText('2026-03-02')).toBeTruthy();
    await press(history, fr.repairsPaymentsHistoryDelete);
    const question = screen.getByRole('dialog', { name: fr.repairsPaymentsHistoryDeleteTitle });
    expect(question.querySelector('.rm-confirm-message')?.textContent).toBe(
      'Supprimer le versement de DZD 700 du \u20662026-03-02\u2069 ? La dette et la tresorerie seront mises a jour automatiquement.',
    );
  });
});

describe('the frame\'s roll-ups while an action is on its way', () => {
  const start = {
    repairStatTotal: 12,
    repairStatWeek: 4,
    repairProcessing: 3,
    repairReadyTotal: 1,
    repairReadyToday: 0,
    todayIncomeDzd: 2000,
    todayExpensesDzd: 500,
    todayNetDzd: 1500,
    receivablesDzd: 9000,
    receivablesMarginDzd: 6000,
    repairDebtsReceivableDzd: 9000,
    totalReceivablesDzd: 15000,
  } as DashboardRollupsDto;

  /** The frame's held roll-ups as the corrections leave them, each state kept in turn. */
  function heldRollups() {
    let held = start;
    const states: DashboardRollupsDto[] = [];
    const onRollupsCorrection = (correction: RollupsCorrection) => {
      const { rollups, applied } = applyRollupsDelta(held, correction(held));
      held = rollups;
      states.push(held);
      return () => {
        held = applyRollupsDelta(held, inverseDelta(applied)).rollups;
        states.push(held);
      };
    };
    return { onRollupsCorrection, states, current: () => held };
  }

  it('takes a cancelled repair\'s balance out of the receivables, and puts it back when the change is refused', async () => {
    backEnd({ repair_status_update: { reject: 'Base verrouillée' } });
    const held = heldRollups();
    await mount({ onRollupsCorrection: held.onRollupsCorrection });
    type(within(rowOf('Amine Khelifi')).getByLabelText(fr.repairsColStatus), 'تم الإلغاء');
    await settle();
    await press(dialogNamed(fr.repairsCancelTitle), fr.repairsCancelConfirm);
    await settle();
    // 5 000 less the 1 000 paid, while the change was on its way; then the figures as before.
    expect(held.states.map((r) => [r.repairProcessing, r.receivablesDzd, r.totalReceivablesDzd])).toEqual([
      [2, 5000, 11000],
      [3, 9000, 15000],
    ]);
    expect(held.current()).toEqual(start);
  });

  it('counts a payment of today at once and keeps it when stored', async () => {
    const held = heldRollups();
    await mount({ onRollupsCorrection: held.onRollupsCorrection });
    await press(within(rowOf('Amine Khelifi')), fr.repairsPaymentsAria);
    const window = dialogNamed(fr.repairsPaymentsDialogAria);
    type(window.getByLabelText(fr.repairsPaymentsAmount, { exact: false }), '1500');
    await press(window, fr.repairsPaymentsConfirm);
    await settle();
    expect([held.current().todayIncomeDzd, held.current().todayNetDzd]).toEqual([3500, 3000]);
    expect(held.states).toHaveLength(1);
  });

  it('takes a removed repair out of the counts and back when the delete is refused', async () => {
    const held = heldRollups();
    await mount({ onRollupsCorrection: held.onRollupsCorrection });
    await press(within(rowOf('Amine Khelifi')), fr.frameDeleteAria);
    await press(dialogNamed(fr.repairsDeleteTitle), fr.repairsDeleteConfirm);
    await settle();
    // Dated 2026-03-01, within the week of 2026-03-04, and waiting.
    expect(held.states.map((r) => [r.repairStatTotal, r.repairStatWeek, r.repairProcessing])).toEqual([
      [11, 3, 2],
      [12, 4, 3],
    ]);
  });

  it('counts a new ticket when its save starts and its deposit once it is stored', async () => {
    const held = heldRollups();
    const { rerender } = await mount({ onRollupsCorrection: held.onRollupsCorrection });
    await rerender({ addTriggerToken: 1 });
    const form = dialogNamed(fr.repairsFormAddAria);
    type(form.getByLabelText(fr.repairsFieldClientName, { exact: false }), 'Yacine');
    type(form.getByLabelText(fr.repairsFieldPhone, { exact: false }), '0661 00 11 22');
    pick(form.getByLabelText(fr.repairsFieldBrand, { exact: false }), 'Condor');
    type(form.getByLabelText(fr.repairsFieldModel, { exact: false }), 'Redmi 12');
    pick(form.getByLabelText(fr.repairsFieldFault, { exact: false }), 'Ne charge pas');
    type(form.getByLabelText(fr.repairsFieldDeposit), '1000');
    await settle();
    await press(form, fr.repairsFormSaveNew);
    await settle();
    expect(held.states.map((r) => [r.repairStatTotal, r.repairStatWeek, r.repairProcessing, r.todayIncomeDzd])).toEqual([
      [13, 5, 4, 2000],
      [13, 5, 4, 3000],
    ]);
  });
});

describe('after a write', () => {
  it.each([
    ['brings a new workspace version', true],
    ['brings none, the snapshot having failed', false],
  ])('loads the list and the statistics once when the frame’s reload %s', async (_, bumps) => {
    // The frame's reload settles when the test lets it, as the back end's would, some time after the write.
    let answer: () => void = () => {};
    const refresh = vi.fn(() => new Promise<void>((resolve) => (answer = resolve)));
    const { rerender } = await mount({ onWorkspaceRefresh: refresh, workspaceVersion: 5 });
    const loads = () => [argsOf(bridge.invoke, 'repair_list_page').length, argsOf(bridge.invoke, 'repair_stats').length];
    const before = loads();
    type(within(rowOf('Amine Khelifi')).getByLabelText(fr.repairsColStatus), 'تم الإصلاح');
    await settle();
    expect(argsOf(bridge.invoke, 'repair_status_update')).toEqual([{ id: 1, status: 'تم الإصلاح' }]);
    // A reload that loads the workspace raises its version before it settles.
    if (bumps) await rerender({ workspaceVersion: 6 });
    await act(async () => answer());
    await settle();
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(loads().map((n, i) => n - before[i]!)).toEqual([1, 1]);
  });
});

describe('the row’s chat link and read-only access', () => {
  it('opens the chat with the ready message, or tells the phone is invalid', async () => {
    await mount();
    await press(within(rowOf('Amine Khelifi')), fr.repairsWhatsappAria);
    expect(openChat).toHaveBeenCalledWith(
      '0555 12 34 56',
      'Bonjour Amine Khelifi, votre Galaxy A52 est réparé et prêt à être retiré chez Atelier Nour. Merci de votre confiance.',
    );
    await press(within(rowOf('Sara')), fr.repairsWhatsappAria);
    expect(within(screen.getByRole('alertdialog', { name: fr.frameInfoModalTitle })).getByText(fr.repairsWhatsappInvalidPhone)).toBeTruthy();
  });

  it('offers an operator who may not edit the view alone, and ignores the add request', async () => {
    const { rerender } = await mount({ readOnly: true });
    const row = within(rowOf('Amine Khelifi'));
    for (const name of [fr.frameEditAria, fr.repairsPaymentsAria, fr.frameDeleteAria]) expect(row.queryByRole('button', { name })).toBeNull();
    expect(row.queryByRole('combobox', { name: fr.repairsColStatus })).toBeNull();
    await rerender({ addTriggerToken: 1 });
    expect(screen.queryByRole('dialog', { name: fr.repairsFormAddAria })).toBeNull();
    await press(row, fr.repairsViewAria);
    const view = dialogNamed(fr.repairsFormViewAria);
    expect((view.getByLabelText(fr.repairsFieldClientName, { exact: false }) as HTMLInputElement).disabled).toBe(true);
    expect((view.getByLabelText(fr.repairsFieldStatus) as HTMLSelectElement).disabled).toBe(true);
    expect(view.queryByRole('button', { name: fr.repairsFormSaveEdit })).toBeNull();
  });

  it('writes the list with its filters at the export button', async () => {
    const { rerender } = await mount();
    await rerender({ exportTriggerToken: 1 });
    await settle();
    expect(written).toHaveLength(1);
    expect(written[0]!.sheets[0]!.rows.map((row) => row[fr.repairsColClient])).toEqual(['Amine Khelifi', 'Sara']);
  });
});

describe('the technician field', () => {
  const staff = (id: number, name: string) => ({
    id,
    name,
    phone: '',
    payType: 'monthly',
    baseSalary: 0,
    bonusPerRepair: 0,
    commissionPercent: 0,
    badgeCode: `EMP-${String(id).padStart(4, '0')}`,
    rowVersion: 1,
  });
  const technicianChoices = () => {
    const field = dialogNamed(fr.repairsFormAddAria).getByLabelText(fr.repairsFieldEmployee);
    return field instanceof HTMLSelectElement ? [...field.options].slice(1).map((option) => option.value) : null;
  };

  it.each([
    ['stays a free text while the frame holds no employee', [], null],
    ['offers the frame’s employees', [heldEmployee(staff(9, 'Nadia')), heldEmployee(staff(4, 'Karim'))], ['Nadia', 'Karim']],
  ])('%s, and asks nothing', async (_label, held, offered) => {
    const { rerender } = await mount({ workspace: { ...emptyWorkspace(), employees: held } });
    await rerender({ addTriggerToken: 1 });
    await settle();
    expect(technicianChoices()).toEqual(offered);
    expect(calledNames(bridge.invoke)).not.toContain('employees_list_page');
  });
});

describe('requests from other screens', () => {
  it('takes the request to show the repairs, the list kept as it was', async () => {
    const onIntentTaken = vi.fn();
    const intent = { target: 'repairs', kind: 'open' } as const;
    await mount({ intent, onIntentTaken });
    expect(onIntentTaken).toHaveBeenCalledWith(intent);
    expect(argsOf(bridge.invoke, 'repair_list_page')).toHaveLength(1);
  });
});
