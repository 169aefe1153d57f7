import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FactureRowDto } from '../../commands/records';
import { cells, dialog, exportRecorder, listTable, press, settle, type } from '../../components/listScreen/listScreenTesting';
import { mountScreen } from '../../components/listScreen/mountScreenTesting';
import type { ScreenProps } from '../../frame/screenProps';
import { screenTestProps } from '../../frame/screenPropsTesting';
import { dashboardStrings } from '../../i18n';
import { factureRow } from './documentsTesting';
import type { DocumentsScreenServices } from './DocumentsScreen';
import { InvoicesScreen } from './InvoicesScreen';
import { ProformasScreen } from './ProformasScreen';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../../commands/testing');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;
const { written, services: files } = exportRecorder();
const printed: string[] = [];
const services: DocumentsScreenServices = { ...files, printHtml: (html) => printed.push(html), loadProfile: async () => ({ storeName: 'Atelier Nour' }) };

const pending = factureRow({ id: 12, numero: 'FAC-2026-012', notes: 'Livraison rapide' });
const paid = factureRow({ id: 11, numero: 'FAC-2026-011', client: 'Karim', status: 'payee' });
const cancelled = factureRow({ id: 10, numero: 'FAC-2026-010', client: 'Sara', status: 'annulee' });
const blankClient = factureRow({ id: 9, numero: 'FAC-2026-009', client: ' ' });

function backEnd(rows: FactureRowDto[], replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      factures_list_page: ({ pageSize }) => ({ items: pageSize === 1 ? rows.slice(0, 1) : rows, totalCount: rows.length }),
      proformas_list_page: ({ pageSize }) => ({ items: pageSize === 1 ? rows.slice(0, 1) : rows, totalCount: rows.length }),
      facture_upsert: ({ facture }) => facture,
      proforma_upsert: ({ proforma }) => proforma,
      facture_delete: null,
      goods_list_page: { items: [], totalCount: 0 },
      parts_list_page: { items: [], totalCount: 0 },
      customers_simple_list_page: { items: [], totalCount: 0 },
      ...replies,
    },
    refuseUnknown: true,
  });
}

beforeEach(() => {
  bridge.invoke.mockReset();
  written.length = 0;
  printed.length = 0;
  backEnd([pending, paid, cancelled, blankClient]);
});
afterEach(cleanup);

function mountInvoices(change: Partial<ScreenProps> = {}) {
  return mountScreen((next) => <InvoicesScreen {...screenTestProps('sales', 'fr', { ...change, ...next })} services={services} />);
}

const { bodyRows } = listTable(fr.invoicesTableAria);
const rowOf = (numero: string) => bodyRows().find((row) => row.textContent?.includes(numero))!;
const rowButton = (numero: string, name: string) => within(rowOf(numero)).getByRole('button', { name });
const input = (label: string) => dialog().getByLabelText(label, { exact: false }) as HTMLInputElement;
const upserts = () => argsOf(bridge.invoke, 'facture_upsert').map((args) => args.facture);

describe('the invoice list', () => {
  it('shows the rows with their status words and the range line', async () => {
    await mountInvoices();
    expect(argsOf(bridge.invoke, 'factures_list_page')[0]).toEqual({ filters: { search: '', status: 'all' }, page: 1, pageSize: 25 });
    expect(bodyRows().map((row) => cells(row).slice(0, 6))).toEqual([
      ['12', 'FAC-2026-012', 'Amine', '2026-03-01', 'DZD 2\u202f380', 'En attente'],
      ['11', 'FAC-2026-011', 'Karim', '2026-03-01', 'DZD 2\u202f380', 'Payee'],
      ['10', 'FAC-2026-010', 'Sara', '2026-03-01', 'DZD 2\u202f380', 'Annulee'],
      ['9', 'FAC-2026-009', ' ', '2026-03-01', 'DZD 2\u202f380', 'En attente'],
    ]);
    expect(screen.getByText('1-4 sur 4 factures (25 / page)')).toBeTruthy();
  });

  it('offers the conversion only with the right on delivery notes, and no write to a read-only operator', async () => {
    await mountInvoices({ canConvertToDeliveryNote: false });
    expect(within(rowOf('FAC-2026-012')).queryByRole('button', { name: fr.invoicesAriaConvertBl })).toBeNull();
    cleanup();
    await mountInvoices({ readOnly: true, canConvertToDeliveryNote: true });
    expect(within(rowOf('FAC-2026-012')).queryByRole('button', { name: fr.invoicesAriaEdit })).toBeNull();
    expect(within(rowOf('FAC-2026-012')).queryByRole('button', { name: fr.invoicesAriaConvertBl })).toBeNull();
    expect(within(rowOf('FAC-2026-012')).getByRole('button', { name: fr.invoicesAriaPrint })).toBeTruthy();
  });

  it('writes every row of the filters to the day’s file when the header asks', async () => {
    const view = await mountInvoices();
    await view.rerender({ exportTriggerToken: 1 });
    expect(written).toHaveLength(1);
    expect(written[0]!.fileName).toContain('invoices');
    expect(written[0]!.fileName).toContain('2026-03-04');
    expect(written[0]!.sheets[0]!.name).toBe('Factures officielles');
    expect(Object.keys(written[0]!.sheets[0]!.rows[0]!)).toEqual(['ID', 'N° facture', 'Client', 'Date', 'Total', 'Statut', 'Phone', 'Client type', 'Notes']);
    expect(written[0]!.sheets[0]!.rows.map((row) => row.Statut)).toEqual(['En attente', 'Payee', 'Annulee', 'En attente']);
  });
});

describe('a new document', () => {
  it.each<[string, 'sales' | 'proforma', FactureRowDto[], string]>([
    ['an invoice with none stored', 'sales', [], 'FAC-2026-001'],
    ['an invoice after FAC-2026-012', 'sales', [pending], 'FAC-2026-013'],
    ['a proforma with none stored', 'proforma', [], 'PRO-2026-001'],
  ])('%s', async (_, section, rows, numero) => {
    backEnd(rows);
    const Screen = section === 'sales' ? InvoicesScreen : ProformasScreen;
    const view = await mountScreen((next) => <Screen {...screenTestProps(section, 'fr', next)} services={services} />);
    await view.rerender({ addTriggerToken: 1 });
    expect(input('Numero').value).toBe(numero);
  });

  it('lists what is missing and sends nothing', async () => {
    const view = await mountInvoices();
    await view.rerender({ addTriggerToken: 1 });
    type(input('Designation'), 'Écran');
    type(input('Qte'), '0');
    await press(fr.invoicesSave, dialog());
    expect(screen.getByRole('alertdialog', { name: 'À compléter' }).textContent).toContain('• Client\n• Articles');
    expect(upserts()).toEqual([]);
  });

  it('sends the valid lines with the switched-off discount at 0', async () => {
    const view = await mountInvoices();
    await view.rerender({ addTriggerToken: 1 });
    type(input('Client / Raison sociale'), ' Amine ');
    type(input('Designation'), 'Écran');
    type(input('PU'), '1000');
    type(input('Remise (%)'), '10');
    fireEvent.click(dialog().getByRole('switch', { name: fr.invoicesIncludeRemiseAria }));
    await press(fr.invoicesSave, dialog());
    await vi.waitFor(() => expect(upserts()).toHaveLength(1));
    expect(upserts()[0]).toMatchObject({
      id: 0,
      numero: 'FAC-2026-013',
      client: 'Amine',
      status: 'en_attente',
      includeDiscount: false,
      discountPercent: 0,
      total: 1190,
      itemsJson: JSON.stringify([{ description: 'Écran', quantity: 1, unitPrice: 1000 }]),
    });
    await vi.waitFor(() => expect(screen.queryByRole('dialog', { name: fr.invoicesModalAria })).toBeNull());
  });

  it('keeps the form open and shows the refusal in the failure box', async () => {
    backEnd([pending], { facture_upsert: { reject: 'Total incoherent avec les lignes.' } });
    const view = await mountInvoices();
    await view.rerender({ addTriggerToken: 1 });
    type(input('Client / Raison sociale'), 'Amine');
    type(input('Designation'), 'Écran');
    type(input('PU'), '1000');
    await press(fr.invoicesSave, dialog());
    await vi.waitFor(() => expect(screen.getByRole('alertdialog', { name: 'Enregistrement impossible' }).textContent).toContain('Total incoherent avec les lignes.'));
    expect(screen.getByRole('dialog', { name: fr.invoicesModalAria })).toBeTruthy();
  });
});

describe('a stored invoice', () => {
  it('locks a paid invoice but its notes, and cancels it with the status "annulee"', async () => {
    await mountInvoices();
    fireEvent.click(rowButton('FAC-2026-011', fr.invoicesAriaEdit));
    await settle();
    const form = within(screen.getByRole('dialog', { name: fr.invoicesModalAria }));
    expect(form.getByRole('note').textContent).toContain('Facture validée (payée)');
    expect((form.getByLabelText('Client / Raison sociale', { exact: false }) as HTMLInputElement).disabled).toBe(true);
    expect((form.getByLabelText('Texte bas de page', { exact: false }) as HTMLInputElement).disabled).toBe(true);
    expect((form.getByLabelText('Notes', { exact: false }) as HTMLInputElement).disabled).toBe(false);
    fireEvent.click(form.getByRole('button', { name: 'Annuler la facture' }));
    await settle();
    const question = within(screen.getByRole('dialog', { name: 'Annuler la facture' }));
    expect(question.getByText(/La facture FAC-2026-011 sera marquée « annulée »/)).toBeTruthy();
    fireEvent.click(question.getByRole('button', { name: 'Annuler la facture' }));
    await vi.waitFor(() => expect(upserts()).toHaveLength(1));
    expect(upserts()[0]).toMatchObject({ id: 11, status: 'annulee', rowVersion: 3 });
  });

  it('shows the notice of a cancelled invoice without the cancel button', async () => {
    await mountInvoices();
    fireEvent.click(rowButton('FAC-2026-010', fr.invoicesAriaEdit));
    await settle();
    const form = within(screen.getByRole('dialog', { name: fr.invoicesModalAria }));
    expect(form.getByRole('note').textContent).toContain('Facture annulée');
    expect(form.queryByRole('button', { name: 'Annuler la facture' })).toBeNull();
  });

  it('prints the row as the form reads it, with the shop profile', async () => {
    await mountInvoices();
    fireEvent.click(rowButton('FAC-2026-012', fr.invoicesAriaPrint));
    await vi.waitFor(() => expect(printed).toHaveLength(1));
    expect(printed[0]).toContain('Facture FAC-2026-012');
    expect(printed[0]).toContain('Atelier Nour');
    fireEvent.click(rowButton('FAC-2026-009', fr.invoicesAriaPrint));
    await settle();
    expect(printed).toHaveLength(1);
  });
});

describe('the directory and the stock of a line', () => {
  it('links an edited invoice to the directory customer of the same name and phone', async () => {
    const same = { id: 31, name: 'Amine', phone: '0550112233' };
    backEnd([pending], { customers_simple_list_page: { items: [{ id: 30, name: 'Amine', phone: '0661' }, same], totalCount: 2 } });
    await mountInvoices();
    fireEvent.click(rowButton('FAC-2026-012', fr.invoicesAriaEdit));
    await vi.waitFor(() => expect(screen.getByRole('dialog', { name: fr.invoicesModalAria })).toBeTruthy());
    expect(argsOf(bridge.invoke, 'customers_simple_list_page').at(-1)).toEqual({ filters: { search: 'Amine' }, page: 1, pageSize: 100 });
    expect((dialog().getByPlaceholderText('Rechercher nom ou telephone…') as HTMLInputElement).value).toBe('Amine');
    await press('Retirer le lien annuaire', dialog());
    expect((dialog().getByPlaceholderText('Rechercher nom ou telephone…') as HTMLInputElement).value).toBe('');
    expect(dialog().queryByRole('button', { name: 'Retirer le lien annuaire' })).toBeNull();
  });

  it('fills a line from the chosen stock entry and keeps its quantity', async () => {
    const galaxy = { id: 7, productName: 'Galaxy', brand: 'Samsung', model: 'A15', batteryHealth: '', sellPrice: 25000, quantity: 3 };
    backEnd([], { goods_list_page: { items: [galaxy as never], totalCount: 1 }, parts_list_page: { items: [], totalCount: 0 } });
    const view = await mountInvoices();
    await view.rerender({ addTriggerToken: 1 });
    type(input('Qte'), '2');
    await press('Stock', dialog());
    const entry = () => within(dialog().getByRole('listbox', { name: 'Stock' })).getByRole('option');
    // The picker asks for the first goods and parts itself a short pause after it opens.
    await vi.waitFor(() => expect(argsOf(bridge.invoke, 'goods_list_page').map((args) => args.pageSize)).toEqual([120, 80]));
    expect(argsOf(bridge.invoke, 'parts_list_page').at(-1)).toEqual({ filters: { search: '' }, page: 1, pageSize: 80 });
    await vi.waitFor(() => expect(entry().textContent).toContain('Galaxy Samsung A15'));
    fireEvent.click(within(entry()).getByRole('button'));
    await settle();
    expect([input('Designation').value, input('Qte').value, input('PU').value]).toEqual(['Galaxy Samsung A15', '2', '25000']);
  });
});

describe('the conversion into a delivery note', () => {
  const convert = async (numero: string) => {
    fireEvent.click(rowButton(numero, fr.invoicesAriaConvertBl));
    await settle();
    await press(fr.invoicesConvertBlConfirm, within(screen.getByRole('dialog', { name: fr.invoicesConvertBlTitle })));
  };

  it('sends the note made from the invoice and hands the stored note to the frame', async () => {
    backEnd([pending, blankClient], {
      delivery_notes_list_page: { items: [], totalCount: 0 },
      delivery_note_upsert: ({ deliveryNote }) => ({ ...deliveryNote, id: 5 }),
    });
    const onConvertedToDeliveryNote = vi.fn();
    await mountInvoices({ canConvertToDeliveryNote: true, onConvertedToDeliveryNote });
    await convert('FAC-2026-012');
    await vi.waitFor(() => expect(onConvertedToDeliveryNote).toHaveBeenCalledTimes(1));
    expect(argsOf(bridge.invoke, 'delivery_note_upsert')[0]!.deliveryNote).toMatchObject({
      numero: 'BL-2026-001',
      notes: 'Livraison rapide\nFacture : FAC-2026-012',
      refDocument: 'FAC-2026-012',
      status: 'en_preparation',
    });
    expect(onConvertedToDeliveryNote.mock.calls[0]![0]).toMatchObject({ id: 5 });

    await convert('FAC-2026-009');
    expect(argsOf(bridge.invoke, 'delivery_note_upsert')).toHaveLength(1);
  });

  it('shows the back end’s refusal unchanged', async () => {
    const refusal = 'Stock insuffisant pour le produit (id 3) : 1 disponible(s), 2 demandé(s)';
    backEnd([pending, blankClient], {
      delivery_notes_list_page: { items: [], totalCount: 0 },
      delivery_note_upsert: { reject: refusal },
    });
    const onConvertedToDeliveryNote = vi.fn();
    await mountInvoices({ canConvertToDeliveryNote: true, onConvertedToDeliveryNote });
    await convert('FAC-2026-012');
    await vi.waitFor(() => expect(screen.getByText(refusal)).toBeTruthy());
    expect(onConvertedToDeliveryNote).not.toHaveBeenCalled();
  });
});

describe('the proforma screen', () => {
  it('shows the accepted word, never locks, and counts every option', async () => {
    backEnd([{ ...paid, numero: 'PRO-2026-004' }]);
    const view = await mountScreen((next) => <ProformasScreen {...screenTestProps('proforma', 'fr', next)} services={services} />);
    const { bodyRows: proformaRows } = listTable(fr.proformasTableAria);
    expect(cells(proformaRows()[0]!)[5]).toBe('Accepté');
    fireEvent.click(within(proformaRows()[0]!).getByRole('button', { name: fr.proformasAriaEdit }));
    await settle();
    expect(screen.queryByRole('note')).toBeNull();
    expect(screen.queryByRole('switch')).toBeNull();
    type(input('Remise (%)'), '5');
    await press(fr.proformasSave, dialog());
    await vi.waitFor(() => expect(argsOf(bridge.invoke, 'proforma_upsert')).toHaveLength(1));
    expect(argsOf(bridge.invoke, 'proforma_upsert')[0]!.proforma).toMatchObject({ status: 'payee', includeStamp: true, discountPercent: 5 });
    void view;
  });
});
