// The A4 page of a purchase order: the shop's page, heading and lines of every document (the
// styles of the invoice page), the supplier in place of the client, the wished delivery date,
// and one total without taxes. Always French and left to right, whatever the language of the
// screen; every text is escaped, amounts go through the caller's `formatDzd`.
import { escapeHtml } from '../escapeHtml';
import { normalizeDocumentNumber } from './numbers';
import { DOCUMENT_MIN_TABLE_ROWS, DOCUMENT_PAGE_STYLES, DOCUMENT_SIDE_PADDING_MM } from './page';
import { bottomBandStyles, SHOP_BRAND_STYLES, type ShopProfile, shopHeaderFooter } from './shopBlocks';
import { documentLineTotal, type DocumentLine, readLineNumber, validDocumentLines } from './totals';

/** What the page of a purchase order prints, as its form holds it. */
export interface PurchaseOrderModel {
  numero: string;
  date: string;
  expectedDate: string;
  /** "brouillon", "envoye", "recu" or "annulee". */
  status: string;
  supplier: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  notes: string;
  items: DocumentLine[];
}

const STATUS_LABELS: Record<string, string> = { brouillon: 'Brouillon', envoye: 'Envoyé', recu: 'Reçu', annulee: 'Annulé' };

/** The French word of a stored status; an unknown one as stored. */
export function purchaseOrderStatusLabel(status: string): string {
  return STATUS_LABELS[status.trim()] ?? status.trim();
}

/** The sum of the printed lines (those with a description and a quantity above 0), to the cent. */
export function purchaseOrderLinesTotal(items: readonly DocumentLine[]): number {
  const sum = validDocumentLines([...items]).reduce((total, line) => total + documentLineTotal(line), 0);
  return Math.round(sum * 100) / 100;
}

const ORDER_STYLES = `
.tot-sum-ttc { margin-top: 0; }
.supplier-name { font-weight: 700; }
`;

/** The HTML text of the page of a purchase order. */
export function buildPurchaseOrderHtml(order: PurchaseOrderModel, profile: ShopProfile | null, formatDzd: (amount: number) => string): string {
  const e = escapeHtml;
  const money = (amount: number) => e(formatDzd(amount));
  const numero = normalizeDocumentNumber(order.numero);
  const lines = validDocumentLines(order.items);
  const { headerHtml, footerHtml } = shopHeaderFooter(profile, e);
  const title = `Bon de commande ${numero}`;
  const filled = (value: string, missing: string) =>
    value.trim() !== '' ? `<div class="line">${e(value.trim())}</div>` : `<div class="line muted">${e(missing)}</div>`;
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
  const notes = order.notes.trim() !== '' ? order.notes.trim() : 'Merci de confirmer la disponibilité et le délai de livraison.';

  return `<!doctype html>
<html lang="fr" dir="ltr">
<head><meta charset="utf-8" /><title>${e(title)}</title><style>${DOCUMENT_PAGE_STYLES}${SHOP_BRAND_STYLES}${bottomBandStyles(DOCUMENT_SIDE_PADDING_MM)}${ORDER_STYLES}</style></head>
<body>
<div class="toolbar"><span>${e(title)}</span><button type="button" onclick="window.print()">Imprimer</button></div>
<main class="page">
<div class="page-body">
<div class="top">
${headerHtml}
<div class="heading"><h1>Bon de commande</h1>
<dl class="meta">
<dt>Numéro :</dt><dd>${e(numero)}</dd>
<dt>Date :</dt><dd>${e(order.date.trim())}</dd>
<dt>Livraison souhaitée :</dt><dd>${e(order.expectedDate.trim() !== '' ? order.expectedDate.trim() : '—')}</dd>
<dt>Statut :</dt><dd>${e(purchaseOrderStatusLabel(order.status))}</dd>
</dl></div>
</div>
<div class="addresses">
<div class="address-block"><div class="addr-banner">Fournisseur :</div>
<div class="line supplier-name">${e(order.supplier.trim() !== '' ? order.supplier.trim() : '—')}</div>
${filled(order.address, 'Adresse non renseignée')}
${filled(order.phone, 'Téléphone non renseigné')}
</div>
<div class="address-block"><div class="addr-banner">Informations fiscales :</div>
${fiscal('NIF', order.nif)}${fiscal('RC', order.rc)}${fiscal('AI', order.ai)}${fiscal('NIS', order.nis)}
</div>
</div>
<table class="items">
<thead><tr><th class="col-pos">#</th><th class="col-desc">Désignation</th><th class="col-qty">Quantité</th><th class="col-price">Prix unitaire</th><th class="col-total">Total</th></tr></thead>
<tbody>${rows.join('')}</tbody>
</table>
<div class="footer-main">
<div class="lower">
<div class="conditions"><h2>Notes et conditions</h2><div class="notes">${e(notes)}</div></div>
<div class="totals-col"><div class="tot-sum-ttc"><span>Total</span><span class="amount">${money(purchaseOrderLinesTotal(lines))}</span></div></div>
</div>
</div>
</div>
${footerHtml}
</main>
</body>
</html>`;
}
