// The A4 page of a delivery note, on the shop's document page: the client and the fiscal
// identifiers, the transport (who delivered, in which vehicle, for which document), the lines
// with their units, the total, the observations and the three signature blocks (the shop, the
// driver, the client receiving the goods). French and left to right in every language.
import { escapeHtml } from '../escapeHtml';
import { DOCUMENT_MAIN_COLOUR, type ShopProfile, shopHeaderFooter } from './shopBlocks';
import { documentLineTotal, type DocumentLine, readLineNumber, roundToCent, validDocumentLines } from './totals';
import { documentPageHtml } from './page';

/** A line of a delivery note: a document line with its unit ("U" when blank). */
export interface DeliveryNoteLine extends DocumentLine {
  unit: string;
}

/** What the page prints of a note, mostly texts. */
export interface DeliveryNoteModel {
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
  refDocument: string;
  driverName: string;
  vehicle: string;
  notes: string;
  items: DeliveryNoteLine[];
}

/** The table is filled up with empty rows to this many (fewer than an invoice: the signatures take the room). */
export const DELIVERY_NOTE_MIN_TABLE_ROWS = 8;

/** The printed words of the three stored statuses. */
export function deliveryNoteStatusWord(status: string): string {
  switch (status.trim()) {
    case 'livre':
      return 'Livré';
    case 'annulee':
      return 'Annulé';
    default:
      return 'En préparation';
  }
}

/** The sum of the valid lines (description and a quantity above 0), to the cent. */
export function deliveryNoteTotal(items: readonly DocumentLine[]): number {
  return roundToCent(validDocumentLines(items).reduce((sum, line) => sum + documentLineTotal(line), 0));
}

const NOTE_STYLES = `
table.items .col-unit { width: 16mm; text-align: center; }
.transport { display: grid; grid-template-columns: repeat(3, 1fr); column-gap: 4mm; margin-top: 5mm; font-size: 12px; }
.transport .cell { border: 1px solid #dbe3f0; border-radius: 2mm; padding: 2mm 3mm; min-width: 0; overflow-wrap: anywhere; }
.transport .term { display: block; font-weight: 700; color: ${DOCUMENT_MAIN_COLOUR}; font-size: 11px; }
.signatures { display: grid; grid-template-columns: repeat(3, 1fr); column-gap: 5mm; margin-top: 6mm; }
.signature { border: 1px solid #94a3b8; border-radius: 2mm; height: 30mm; padding: 2mm 3mm; font-size: 11.5px; display: flex; flex-direction: column; }
.signature .who { font-weight: 700; color: ${DOCUMENT_MAIN_COLOUR}; }
.signature .hint { color: #6b7280; font-size: 10.5px; }
`;

/** The HTML text of the page of a delivery note. */
export function buildDeliveryNoteHtml(note: DeliveryNoteModel, profile: ShopProfile | null, formatDzd: (amount: number) => string): string {
  const e = escapeHtml;
  const money = (amount: number) => e(formatDzd(amount));
  const lines = validDocumentLines(note.items) as DeliveryNoteLine[];
  const { headerHtml, footerHtml } = shopHeaderFooter(profile, e);
  const title = `Bon de livraison ${note.numero}`;
  const filled = (value: string, missing: string) =>
    value.trim() !== '' ? `<div class="line">${e(value.trim())}</div>` : `<div class="line muted">${e(missing)}</div>`;
  const fiscal = (label: string, value: string) => `<div class="line">${e(`${label} : ${value.trim() !== '' ? value.trim() : '—'}`)}</div>`;
  const orDash = (value: string) => e(value.trim() !== '' ? value.trim() : '—');

  const rows = lines.map(
    (line, index) =>
      '<tr>' +
      `<td class="col-pos">${index + 1}</td>` +
      `<td class="col-desc">${e(line.description.trim())}</td>` +
      `<td class="col-unit">${e((line.unit ?? '').trim() || 'U')}</td>` +
      `<td class="col-qty">${e(line.quantity.trim())}</td>` +
      `<td class="col-price">${money(readLineNumber(line.unitPrice))}</td>` +
      `<td class="col-total">${money(documentLineTotal(line))}</td>` +
      '</tr>',
  );
  for (let i = lines.length; i < DELIVERY_NOTE_MIN_TABLE_ROWS; i += 1) {
    rows.push('<tr class="empty-row"><td class="col-pos"></td><td class="col-desc"></td><td class="col-unit"></td><td class="col-qty"></td><td class="col-price"></td><td class="col-total"></td></tr>');
  }
  const notes = note.notes.trim() !== '' ? note.notes.trim() : 'Marchandise remise en bon état, conforme au présent bon.';
  const signature = (who: string, hint: string) => `<div class="signature"><span class="who">${e(who)}</span><span class="hint">${e(hint)}</span></div>`;

  const body = `<div class="addresses">
<div class="address-block"><div class="addr-banner">Livrer à :</div>
<div class="line client-name">${e(note.clientName.trim() !== '' ? note.clientName.trim() : '—')}</div>
${filled(note.address, 'Adresse non renseignée')}
${filled(note.phone, 'Téléphone non renseigné')}
<div class="line muted">${note.clientType.trim() === 'entreprise' ? 'Entreprise' : 'Particulier'}</div>
</div>
<div class="address-block"><div class="addr-banner">Informations fiscales :</div>
${fiscal('NIF', note.nif)}${fiscal('RC', note.rc)}${fiscal('AI', note.ai)}${fiscal('NIS', note.nis)}
</div>
</div>
<div class="transport">
<div class="cell"><span class="term">Livreur</span>${orDash(note.driverName)}</div>
<div class="cell"><span class="term">Véhicule</span>${orDash(note.vehicle)}</div>
<div class="cell"><span class="term">Document de référence</span>${orDash(note.refDocument)}</div>
</div>
<table class="items">
<thead><tr><th class="col-pos">#</th><th class="col-desc">Désignation</th><th class="col-unit">Unité</th><th class="col-qty">Quantité</th><th class="col-price">Prix unitaire</th><th class="col-total">Montant</th></tr></thead>
<tbody>${rows.join('')}</tbody>
</table>
<div class="footer-main">
<div class="lower">
<div class="conditions"><h2>Observations</h2><div class="notes">${e(notes)}</div></div>
<div class="totals-col"><div class="tot-sum-ttc"><span>Total</span><span class="amount">${money(deliveryNoteTotal(lines))}</span></div></div>
</div>
<div class="signatures">
${signature('Le magasin', 'Signature et cachet')}
${signature('Le livreur', 'Nom et signature')}
${signature('Le client', 'Reçu conforme, signature et cachet')}
</div>
</div>`;

  return documentPageHtml({
    title,
    heading: 'Bon de livraison',
    meta: [
      ['Numéro du bon :', note.numero],
      ['Date de livraison :', note.date],
      ['Statut :', deliveryNoteStatusWord(note.status)],
    ],
    headerHtml,
    footerHtml,
    body,
    styles: NOTE_STYLES,
  });
}
