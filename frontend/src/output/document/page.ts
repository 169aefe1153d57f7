// The A4 page of the shop's documents, and that of an invoice, a proforma or a goods receipt: always French and left to right, whatever the
// language of the screen. Every text of the document or of the shop profile is escaped,
// amounts go through the caller's `formatDzd`.
import { escapeHtml } from '../escapeHtml';
import { paymentModeLabel } from './paymentModes';
import { bottomBandStyles, DOCUMENT_MAIN_COLOUR, SHOP_BRAND_STYLES, type ShopProfile, shopHeaderFooter } from './shopBlocks';
import { documentLineTotal, type DocumentLine, documentTotals, readLineNumber, validDocumentLines } from './totals';

export type DocumentKind = 'invoice' | 'proforma';

/** What the page can print: the sales documents, and the goods received from a supplier. */
export type PageKind = DocumentKind | 'goodsReceipt';

/** What the page prints: the document as its form holds it, mostly texts. */
export interface DocumentModel {
  numero: string;
  date: string;
  status: string;
  clientType: string;
  clientName: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  paymentMode: string;
  includeRemise: boolean;
  includeOtherTax: boolean;
  includeTimbre: boolean;
  discountPercent: string;
  tvaPercent: string;
  otherTaxPercent: string;
  otherTaxName: string;
  timbreAmount: string;
  notes: string;
  footerText: string;
  items: DocumentLine[];
}

/** The page's side padding in millimetres; the bottom band reaches over it. */
export const DOCUMENT_SIDE_PADDING_MM = 13;
/** The table is filled up with empty rows to this many. */
export const DOCUMENT_MIN_TABLE_ROWS = 10;

interface KindTexts {
  title: string;
  numberTerm: string;
  dateTerm: string;
  /** The banner over the other party's name and address. */
  partyBanner: string;
  /** The heading of the notes block. */
  notesTitle: string;
  noNotes: string;
  /** The status words the document is stored with, and what the page prints for them. */
  statuses: Readonly<Record<string, string>>;
  /** Printed for any other stored word. */
  otherStatus: string;
  /** The sales documents print how they are paid and whom they are made out to. */
  salesLines: boolean;
}

const KIND_TEXTS: Record<PageKind, KindTexts> = {
  invoice: {
    title: 'Facture',
    numberTerm: 'Numéro de facture :',
    dateTerm: 'Date de facturation :',
    partyBanner: 'Facturer à :',
    notesTitle: 'Conditions et modalités de paiement',
    noNotes: 'Le paiement est dû à réception de la facture.',
    statuses: { payee: 'Payée', annulee: 'Annulée' },
    otherStatus: 'En attente',
    salesLines: true,
  },
  proforma: {
    title: 'Facture proforma',
    numberTerm: 'Numéro proforma :',
    dateTerm: 'Date :',
    partyBanner: 'Facturer à :',
    notesTitle: 'Conditions et modalités de paiement',
    noNotes: "Ce document est une facture proforma et n'a pas valeur de facture définitive.",
    statuses: { payee: 'Accepté', annulee: 'Annulée' },
    otherStatus: 'En attente',
    salesLines: true,
  },
  goodsReceipt: {
    title: 'Bon de réception',
    numberTerm: 'Numéro du bon :',
    dateTerm: 'Date de réception :',
    partyBanner: 'Fournisseur :',
    notesTitle: 'Observations',
    noNotes: 'Marchandises reçues conformément au présent bon.',
    statuses: { valide: 'Validé', annulee: 'Annulé' },
    otherStatus: 'Brouillon',
    salesLines: false,
  },
};

function statusLabel(kind: PageKind, status: string): string {
  const texts = KIND_TEXTS[kind];
  return texts.statuses[status.trim()] ?? texts.otherStatus;
}

/** The styles of the A4 page that every document of the shop shares (its toolbar, page, heading, addresses, lines, totals). */
export const DOCUMENT_PAGE_STYLES = `
@page { size: A4 portrait; margin: 0; }
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; }
body { background: #e5e7eb; color: #1f2937; font-family: "Helvetica Neue", Arial, sans-serif; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.toolbar { display: flex; align-items: center; justify-content: space-between; gap: 12px; max-width: 210mm; margin: 0 auto; padding: 10px 12px; font-size: 14px; }
.toolbar button { font: inherit; padding: 6px 14px; cursor: pointer; }
.page { width: 210mm; min-height: 297mm; margin: 0 auto 10mm; padding: 12mm ${DOCUMENT_SIDE_PADDING_MM}mm 0; background: #fff; box-shadow: 0 4px 18px rgba(15, 23, 42, 0.18); display: flex; flex-direction: column; }
.page-body { flex: 1 1 auto; display: flex; flex-direction: column; min-height: 0; }
.footer-main { flex: 1 1 auto; display: flex; flex-direction: column; min-height: 0; padding-bottom: 5mm; }
.top { display: flex; justify-content: space-between; align-items: flex-start; gap: 8mm; }
.top .brand-store { flex: 0 1 96mm; min-width: 0; }
.heading { text-align: right; flex: 0 1 auto; min-width: 0; }
.heading h1 { margin: 0 0 3mm; font-size: 30px; font-weight: 900; color: ${DOCUMENT_MAIN_COLOUR}; line-height: 1.1; white-space: nowrap; }
.meta { display: grid; grid-template-columns: auto auto; justify-content: end; column-gap: 3mm; row-gap: 1mm; margin: 0; font-size: 12px; }
.meta dt { font-weight: 700; color: ${DOCUMENT_MAIN_COLOUR}; text-align: right; }
.meta dd { margin: 0; text-align: left; overflow-wrap: anywhere; }
.addresses { display: grid; grid-template-columns: 1fr 1fr; column-gap: 8mm; margin-top: 8mm; }
.address-block { font-size: 12px; line-height: 1.5; min-width: 0; overflow-wrap: anywhere; }
.addr-banner { background: ${DOCUMENT_MAIN_COLOUR}; color: #fff; font-weight: 700; font-size: 13px; padding: 2.5mm 4mm; margin-bottom: 2mm; }
.address-block .line { padding: 0 4mm; }
.client-name { font-weight: 700; }
.muted { color: #6b7280; }
table.items { width: 100%; border-collapse: collapse; margin-top: 7mm; font-size: 12px; table-layout: fixed; }
table.items th { background: ${DOCUMENT_MAIN_COLOUR}; color: #fff; padding: 3mm; text-align: left; font-weight: 700; }
table.items td { padding: 1.5mm 3mm; height: 7mm; vertical-align: middle; overflow-wrap: anywhere; }
table.items tbody tr:nth-child(even) td { background: #eef2f7; }
table.items .col-pos { width: 8mm; padding-left: 0; padding-right: 0; text-align: center; }
table.items .col-qty { width: 22mm; text-align: center; }
table.items .col-price { width: 34mm; text-align: right; white-space: nowrap; }
table.items .col-total { width: 34mm; text-align: right; white-space: nowrap; }
.lower { display: grid; grid-template-columns: 1.12fr 0.88fr; column-gap: 8mm; margin-top: 7mm; align-items: start; }
.conditions { min-width: 0; }
.conditions h2 { margin: 0 0 2mm; font-size: 13px; color: ${DOCUMENT_MAIN_COLOUR}; }
.conditions .notes { font-size: 11.5px; line-height: 1.5; white-space: pre-wrap; overflow-wrap: anywhere; }
.totals { width: 100%; max-width: 96mm; margin-left: auto; border-collapse: collapse; font-size: 12.5px; }
.totals td { padding: 1.6mm 0; border-bottom: 1px solid #bfdbfe; }
.totals .label { font-weight: 600; overflow-wrap: anywhere; }
.totals .middle { text-align: center; color: #475569; white-space: nowrap; padding: 1.6mm 2mm; }
.totals .amount { text-align: right; white-space: nowrap; }
.tot-sum-ttc { display: flex; justify-content: space-between; gap: 4mm; max-width: 96mm; margin: 3mm 0 0 auto; padding: 3mm 4mm; background: #1a3e4c; color: #fff; font-size: 14.5px; font-weight: 900; }
.tot-sum-ttc .amount { white-space: nowrap; }
.footer-text { margin-top: 5mm; padding: 3mm 4mm; border: 1px solid #dbe3f0; border-radius: 2mm; font-size: 11.5px; line-height: 1.5; white-space: pre-wrap; overflow-wrap: anywhere; }
@media print {
  body { background: #fff; }
  .toolbar { display: none; }
  .page { margin: 0; box-shadow: none; }
}
`;

/** The HTML text of the page of an invoice, a proforma or a goods receipt. */
export function buildDocumentHtml(
  kind: PageKind,
  doc: DocumentModel,
  profile: ShopProfile | null,
  formatDzd: (amount: number) => string,
): string {
  const e = escapeHtml;
  const texts = KIND_TEXTS[kind];
  const money = (amount: number) => e(formatDzd(amount));
  // A proforma and a receipt always count and print the discount, the other tax and the stamp.
  const include =
    kind !== 'invoice'
      ? { includeRemise: true, includeOtherTax: true, includeTimbre: true }
      : { includeRemise: doc.includeRemise, includeOtherTax: doc.includeOtherTax, includeTimbre: doc.includeTimbre };
  const lines = validDocumentLines(doc.items);
  const totals = documentTotals(lines, doc.discountPercent, doc.tvaPercent, doc.otherTaxPercent, doc.timbreAmount, include);
  const { headerHtml, footerHtml } = shopHeaderFooter(profile, e);
  const title = `${texts.title} ${doc.numero}`;

  const filled = (value: string, missing: string) =>
    value.trim() !== '' ? `<div class="line">${e(value.trim())}</div>` : `<div class="line muted">${e(missing)}</div>`;
  const clientName = doc.clientName.trim() !== '' ? doc.clientName.trim() : '—';
  const fiscal = (label: string, value: string) => `<div class="line">${e(`${label} : ${value.trim() !== '' ? value.trim() : '—'}`)}</div>`;

  const rows = lines.map(
    (line, index) =>
      '<tr>' +
      `<td class="col-pos">${index + 1}</td>` +
      `<td class="col-desc">${e(line.description.trim())}</td>` +
      `<td class="col-qty">${e(line.quantity.trim())}</td>` +
      `<td class="col-price">${money(readLineNumber(line.unitPrice))}</td>` +
      `<td class="col-total">${money(documentLineTotal(line))}</td>` +
      '</tr>',
  );
  for (let i = lines.length; i < DOCUMENT_MIN_TABLE_ROWS; i += 1) {
    rows.push('<tr class="empty-row"><td class="col-pos"></td><td class="col-desc"></td><td class="col-qty"></td><td class="col-price"></td><td class="col-total"></td></tr>');
  }

  const totalRow = (label: string, middle: string, amount: number, cls: string) =>
    `<tr class="${cls}"><td class="label">${e(label)}</td><td class="middle">${e(middle)}</td><td class="amount">${money(amount)}</td></tr>`;
  const totalRows = [
    include.includeRemise ? totalRow('Remise', `${totals.discountPct} %`, totals.remise, 'row-remise') : '',
    totalRow('Total HT', '—', totals.htNet, 'row-ht'),
    include.includeOtherTax
      ? totalRow(doc.otherTaxName.trim() !== '' ? doc.otherTaxName.trim() : 'Autre taxe', `${totals.otherTaxPct} %`, totals.otherTaxAmount, 'row-other-tax')
      : '',
    totalRow('Total TVA', `${totals.tvaPct} %`, totals.tva, 'row-tva'),
    include.includeTimbre ? totalRow('Timbre', '—', totals.timbre, 'row-timbre') : '',
  ].join('');

  const notes = doc.notes.trim() !== '' ? doc.notes.trim() : texts.noNotes;
  const footerText = doc.footerText.trim() !== '' ? `<div class="footer-text">${e(doc.footerText.trim())}</div>` : '';

  const body = `<div class="addresses">
<div class="address-block"><div class="addr-banner">${e(texts.partyBanner)}</div>
<div class="line client-name">${e(clientName)}</div>
${filled(doc.address, 'Adresse non renseignée')}
${filled(doc.phone, 'Téléphone non renseigné')}
${texts.salesLines ? `<div class="line muted">${doc.clientType.trim() === 'entreprise' ? 'Entreprise' : 'Particulier'}</div>` : ''}
</div>
<div class="address-block"><div class="addr-banner">Informations fiscales :</div>
${fiscal('NIF', doc.nif)}${fiscal('RC', doc.rc)}${fiscal('AI', doc.ai)}${fiscal('NIS', doc.nis)}
</div>
</div>
<table class="items">
<thead><tr><th class="col-pos">#</th><th class="col-desc">Description</th><th class="col-qty">Quantité</th><th class="col-price">Prix unitaire HT</th><th class="col-total">Total HT</th></tr></thead>
<tbody>${rows.join('')}</tbody>
</table>
<div class="footer-main">
<div class="lower">
<div class="conditions"><h2>${e(texts.notesTitle)}</h2><div class="notes">${e(notes)}</div></div>
<div class="totals-col"><table class="totals"><tbody>${totalRows}</tbody></table>
<div class="tot-sum-ttc"><span>Total TTC</span><span class="amount">${money(totals.ttc)}</span></div></div>
</div>
${footerText}
</div>`;
  return documentPageHtml({
    title,
    heading: texts.title,
    meta: [
      [texts.numberTerm, doc.numero],
      [texts.dateTerm, doc.date],
      ['Statut :', statusLabel(kind, doc.status)],
      ...(texts.salesLines ? ([['Mode de règlement :', paymentModeLabel(doc.paymentMode)]] as const) : []),
    ],
    headerHtml,
    footerHtml,
    body,
  });
}

/** What one A4 page of the shop's documents holds around its own part. */
export interface DocumentPageParts {
  /** The window's title and the toolbar's text. */
  title: string;
  /** The big word at the top right ("Facture", "Bon de livraison"). */
  heading: string;
  /** The terms and values under it, in order (texts, escaped here). */
  meta: readonly (readonly [term: string, value: string])[];
  headerHtml: string;
  footerHtml: string;
  /** The document's own HTML under the top, already escaped; its .footer-main takes the free height. */
  body: string;
  /** Style rules of the document's own blocks. */
  styles?: string;
}

/**
 * The HTML text of one A4 page of the shop's documents: the print toolbar, the shop's brand
 * block and the heading with its terms at the top, the document's body, the shop's band at the
 * foot. Invoices, proformas, goods receipts and delivery notes are printed through it.
 */
export function documentPageHtml(parts: DocumentPageParts): string {
  const e = escapeHtml;
  const meta = parts.meta.map(([term, value]) => `<dt>${e(term)}</dt><dd>${e(value)}</dd>`).join('\n');
  return `<!doctype html>
<html lang="fr" dir="ltr">
<head><meta charset="utf-8" /><title>${e(parts.title)}</title><style>${DOCUMENT_PAGE_STYLES}${SHOP_BRAND_STYLES}${bottomBandStyles(DOCUMENT_SIDE_PADDING_MM)}${parts.styles ?? ''}</style></head>
<body>
<div class="toolbar"><span>${e(parts.title)}</span><button type="button" onclick="window.print()">Imprimer</button></div>
<main class="page">
<div class="page-body">
<div class="top">
${parts.headerHtml}
<div class="heading"><h1>${e(parts.heading)}</h1>
<dl class="meta">
${meta}
</dl></div>
</div>
${parts.body}
</div>
${parts.footerHtml}
</main>
</body>
</html>`;
}
