import { describe, expect, it } from 'vitest';
import { formatDzd } from '../../format/numberFormat';
import { buildDocumentHtml, type DocumentKind, type DocumentModel, type PageKind } from './page';
import type { ShopProfile } from './shopBlocks';
import type { DocumentLine } from './totals';

const line = (description: string, quantity: string, unitPrice: string): DocumentLine => ({ description, quantity, unitPrice });
const lines = (count: number) => Array.from({ length: count }, (_, i) => line(`Article ${i + 1}`, '1', '100'));

const model = (fields: Partial<DocumentModel> = {}): DocumentModel => ({
  numero: 'FAC-2026-010',
  date: '2026-06-15',
  status: 'en_attente',
  clientType: 'particulier',
  clientName: 'Karim B.',
  phone: '0555 12 34 56',
  address: '3 rue Ben Mhidi, Oran',
  nif: '0001',
  rc: '',
  ai: '',
  nis: '',
  paymentMode: 'cheque',
  includeRemise: true,
  includeOtherTax: true,
  includeTimbre: true,
  discountPercent: '10',
  tvaPercent: '19',
  otherTaxPercent: '1',
  otherTaxName: 'TAP',
  timbreAmount: '100',
  notes: '',
  footerText: '',
  items: [line('Écran', '2', '1000'), line('Batterie', '1', '500')],
  ...fields,
});

const shop: ShopProfile = { storeName: 'Atelier Nour' };
const plainDzd = (amount: number) => `DZD ${amount}`;

function page(kind: PageKind, fields: Partial<DocumentModel> = {}, profile: ShopProfile | null = shop) {
  const html = buildDocumentHtml(kind, model(fields), profile, plainDzd);
  return { html, doc: new DOMParser().parseFromString(html, 'text/html') };
}

const text = (node: Element | null | undefined) => (node?.textContent ?? '').replace(/\s+/g, ' ').trim();
const parts = (node: Element | null | undefined) => [...(node?.children ?? [])].map(text);
const meta = (doc: Document) => [...doc.querySelectorAll('.meta dt')].map((dt) => `${text(dt)} ${text(dt.nextElementSibling)}`);
const totalsRows = (doc: Document) => [...doc.querySelectorAll('.totals tr')].map((row) => [...row.children].map(text));

describe('buildDocumentHtml', () => {
  it('is a French left-to-right page titled after the document', () => {
    const invoice = page('invoice').doc;
    expect(invoice.documentElement.getAttribute('lang')).toBe('fr');
    expect(invoice.documentElement.getAttribute('dir')).toBe('ltr');
    expect(invoice.title).toBe('Facture FAC-2026-010');
    expect(parts(invoice.querySelector('.toolbar'))).toEqual(['Facture FAC-2026-010', 'Imprimer']);
    expect(page('proforma', { numero: 'PRO-2026-002' }).doc.title).toBe('Facture proforma PRO-2026-002');
    expect(invoice.querySelectorAll('main.page')).toHaveLength(1);
    expect(invoice.querySelector('main.page > .page-body + .bottom-band')).not.toBeNull();
  });

  it.each<[DocumentKind, string, string[]]>([
    ['invoice', 'payee', ['Numéro de facture : FAC-2026-010', 'Date de facturation : 2026-06-15', 'Statut : Payée', 'Mode de règlement : Chèque']],
    ['invoice', 'en_attente', ['Numéro de facture : FAC-2026-010', 'Date de facturation : 2026-06-15', 'Statut : En attente', 'Mode de règlement : Chèque']],
    ['invoice', 'annulee', ['Numéro de facture : FAC-2026-010', 'Date de facturation : 2026-06-15', 'Statut : Annulée', 'Mode de règlement : Chèque']],
    ['proforma', 'payee', ['Numéro proforma : FAC-2026-010', 'Date : 2026-06-15', 'Statut : Accepté', 'Mode de règlement : Chèque']],
    ['proforma', 'en_attente', ['Numéro proforma : FAC-2026-010', 'Date : 2026-06-15', 'Statut : En attente', 'Mode de règlement : Chèque']],
  ])('%s with status %s: the heading terms', (kind, status, terms) => {
    const { doc } = page(kind, { status });
    expect(text(doc.querySelector('.heading h1'))).toBe(kind === 'invoice' ? 'Facture' : 'Facture proforma');
    expect(meta(doc)).toEqual(terms);
  });

  it.each([
    ['brouillon', 'Brouillon'],
    ['valide', 'Validé'],
    ['annulee', 'Annulé'],
  ])('a goods receipt with status %s: its heading, the supplier block, no payment mode nor client type', (status, label) => {
    const { doc } = page('goodsReceipt', { numero: 'BR-2026-007', status });
    expect(doc.title).toBe('Bon de réception BR-2026-007');
    expect(text(doc.querySelector('.heading h1'))).toBe('Bon de réception');
    expect(meta(doc)).toEqual(['Numéro du bon : BR-2026-007', 'Date de réception : 2026-06-15', `Statut : ${label}`]);
    expect(parts(doc.querySelector('.address-block'))).toEqual(['Fournisseur :', 'Karim B.', '3 rue Ben Mhidi, Oran', '0555 12 34 56']);
    expect(text(doc.querySelector('.conditions h2'))).toBe('Observations');
    // Like a proforma, a receipt counts and prints its discount, other tax and stamp.
    expect(totalsRows(page('goodsReceipt', { includeRemise: false, includeTimbre: false }).doc).map((row) => row[0])).toEqual([
      'Remise',
      'Total HT',
      'TAP',
      'Total TVA',
      'Timbre',
    ]);
  });

  it('an unknown payment mode prints as cash', () => {
    expect(meta(page('invoice', { paymentMode: 'bitcoin' }).doc)[3]).toBe('Mode de règlement : Espèces');
  });

  it('the address blocks: the client, and the fiscal identifiers with "—" for the empty ones', () => {
    const { doc } = page('invoice', { clientType: 'entreprise' });
    const [client, fiscal] = [...doc.querySelectorAll('.address-block')];
    expect([...(client?.children ?? [])].map(text)).toEqual(['Facturer à :', 'Karim B.', '3 rue Ben Mhidi, Oran', '0555 12 34 56', 'Entreprise']);
    expect([...(fiscal?.children ?? [])].map(text)).toEqual(['Informations fiscales :', 'NIF : 0001', 'RC : —', 'AI : —', 'NIS : —']);
  });

  it('an unnamed private client without address or phone', () => {
    const { doc } = page('invoice', { clientName: ' ', address: '', phone: '  ' });
    const client = doc.querySelector('.address-block');
    expect([...(client?.children ?? [])].map(text)).toEqual(['Facturer à :', '—', 'Adresse non renseignée', 'Téléphone non renseigné', 'Particulier']);
    expect(client?.querySelectorAll('.muted')).toHaveLength(3);
  });

  it.each<[string, DocumentLine[], number, number]>([
    ['three lines leave seven empty rows', lines(3), 3, 7],
    ['ten lines fill the table', lines(10), 10, 0],
    ['twelve lines print twelve rows and no empty one', lines(12), 12, 0],
    ['no line: ten empty rows', [], 0, 10],
    ['lines without description or quantity are left out', [...lines(2), line('Vide', '0', '100'), line('  ', '3', '100'), line('Moins', '-1', '5')], 2, 8],
  ])('the lines table: %s', (_label, items, filled, empty) => {
    const { doc } = page('invoice', { items });
    const rows = [...doc.querySelectorAll('table.items tbody tr')];
    expect(rows.filter((row) => !row.classList.contains('empty-row'))).toHaveLength(filled);
    expect(rows.filter((row) => row.classList.contains('empty-row'))).toHaveLength(empty);
    expect(rows.map((row) => text(row.firstElementChild))).toEqual(rows.map((_, i) => (i < filled ? String(i + 1) : '')));
  });

  it('a line row: position, description, quantity as read, unit price and line total', () => {
    const { doc } = page('invoice', { items: [line('Vide', '0', '100'), line(' Écran ', '2,5', '1000,5')] });
    expect([...doc.querySelectorAll('table.items thead th')].map(text)).toEqual(['#', 'Description', 'Quantité', 'Prix unitaire HT', 'Total HT']);
    const first = doc.querySelector('table.items tbody tr');
    expect([...(first?.children ?? [])].map(text)).toEqual(['1', 'Écran', '2,5', 'DZD 1000.5', 'DZD 2501.25']);
  });

  it('the invoice totals, everything included', () => {
    const { doc } = page('invoice');
    expect(totalsRows(doc)).toEqual([
      ['Remise', '10 %', 'DZD 250'],
      ['Total HT', '—', 'DZD 2250'],
      ['TAP', '1 %', 'DZD 22.5'],
      ['Total TVA', '19 %', 'DZD 427.5'],
      ['Timbre', '—', 'DZD 100'],
    ]);
    expect(parts(doc.querySelector('.tot-sum-ttc'))).toEqual(['Total TTC', 'DZD 2800']);
  });

  it('the invoice prints only the options it includes, and counts only them', () => {
    const { doc } = page('invoice', { includeRemise: false, includeOtherTax: false, includeTimbre: false, otherTaxName: '' });
    expect(totalsRows(doc)).toEqual([
      ['Total HT', '—', 'DZD 2500'],
      ['Total TVA', '19 %', 'DZD 475'],
    ]);
    expect(parts(doc.querySelector('.tot-sum-ttc'))).toEqual(['Total TTC', 'DZD 2975']);
  });

  it('the proforma prints and counts all rows whatever its switches say', () => {
    const { doc } = page('proforma', { includeRemise: false, includeOtherTax: false, includeTimbre: false, otherTaxName: ' ', tvaPercent: '19,5' });
    expect(totalsRows(doc)).toEqual([
      ['Remise', '10 %', 'DZD 250'],
      ['Total HT', '—', 'DZD 2250'],
      ['Autre taxe', '1 %', 'DZD 22.5'],
      ['Total TVA', '19.5 %', 'DZD 438.75'],
      ['Timbre', '—', 'DZD 100'],
    ]);
    expect(parts(doc.querySelector('.tot-sum-ttc'))).toEqual(['Total TTC', 'DZD 2811.25']);
  });

  it('the percentages print as counted: 150 % as 100 %', () => {
    expect(totalsRows(page('invoice', { discountPercent: '150' }).doc)[0]).toEqual(['Remise', '100 %', 'DZD 2500']);
  });

  it.each<[DocumentKind, string, string]>([
    ['invoice', '', 'Le paiement est dû à réception de la facture.'],
    ['proforma', '  ', "Ce document est une facture proforma et n'a pas valeur de facture définitive."],
    ['invoice', 'Paiement à 30 jours.\nPénalités de retard.', 'Paiement à 30 jours.\nPénalités de retard.'],
  ])('%s notes %j print %j', (kind, notes, printed) => {
    const { doc } = page(kind, { notes });
    expect(text(doc.querySelector('.conditions h2'))).toBe('Conditions et modalités de paiement');
    expect(doc.querySelector('.conditions .notes')?.textContent).toBe(printed);
  });

  it('the footer text is framed only when there is one, line breaks kept', () => {
    expect(page('invoice', { footerText: '   ' }).doc.querySelector('.footer-text')).toBeNull();
    expect(page('invoice', { footerText: 'Merci\nà bientôt' }).doc.querySelector('.footer-text')?.textContent).toBe('Merci\nà bientôt');
  });

  it('a shop without logo or contact: a centred name in the header and the name alone in the band', () => {
    const { doc } = page('invoice', {}, { storeName: 'Atelier Nour', logoDataUrl: '', address: '', phone: '', email: '', fax: '' });
    expect(doc.querySelector('.top .brand-store')?.classList.contains('brand-no-logo')).toBe(true);
    expect(doc.querySelector('.top img')).toBeNull();
    expect(text(doc.querySelector('.top .brand-title'))).toBe('Atelier Nour');
    expect(text(doc.querySelector('.bottom-band'))).toBe('Atelier Nour');
    expect(page('invoice', {}, null).doc.querySelector('.bottom-band')?.textContent).toBe('QX Tolvane');
  });

  it('amounts go through formatDzd', () => {
    const html = buildDocumentHtml('invoice', model(), shop, formatDzd);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelector('.tot-sum-ttc .amount')?.textContent).toBe('DZD 2\u202f800');
  });

  it('escapes every text of the document and of the shop', () => {
    const hostile = '<img src=x onerror="alert(1)">&\'';
    const fields: Partial<DocumentModel> = {
      numero: hostile, date: hostile, status: hostile, clientType: hostile, clientName: hostile, phone: hostile, address: hostile,
      nif: hostile, rc: hostile, ai: hostile, nis: hostile, paymentMode: hostile, otherTaxName: hostile, notes: hostile, footerText: hostile,
      discountPercent: hostile, tvaPercent: hostile, otherTaxPercent: hostile, timbreAmount: hostile,
      items: [line(hostile, '1', '5')],
    };
    const profile: ShopProfile = {
      storeName: hostile, nif: hostile, rc: hostile, ai: hostile, nis: hostile, address: hostile, phone: hostile, fax: hostile, email: hostile,
      logoDataUrl: 'javascript:alert(1)',
    };
    const money = (amount: number) => `<b>${amount}</b>`;
    const html = buildDocumentHtml('invoice', model(fields), profile, money);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelectorAll('img')).toHaveLength(0);
    expect(doc.querySelectorAll('[onerror]')).toHaveLength(0);
    expect(doc.querySelectorAll('b:not(.brand-ids b)')).toHaveLength(0);
    expect(html).not.toContain('javascript:');
    expect(doc.title).toBe(`Facture ${hostile}`);
    expect(text(doc.querySelector('.client-name'))).toBe(hostile.replace(/\s+/g, ' '));
    expect(doc.querySelector('.footer-text')?.textContent).toBe(hostile);
    // The only script the page carries is the toolbar's print button.
    expect([...doc.querySelectorAll('*')].flatMap((el) => el.getAttributeNames().filter((name) => name.startsWith('on')))).toEqual(['onclick']);
  });

  it('a logo that breaks out of its attribute is not printed', () => {
    const { doc } = page('invoice', {}, { storeName: 'Nour', logoDataUrl: 'x" onerror="alert(1)' });
    expect(doc.querySelectorAll('img, [onerror]')).toHaveLength(0);
    expect(text(doc.querySelector('.brand-title'))).toBe('Nour');
  });
});
