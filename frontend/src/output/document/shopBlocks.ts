// The shop's own part of every printed A4 document: the framed brand block at the top (logo,
// name, fiscal identifiers) and the coloured band at the foot (address, phone, e-mail, fax).
// Invoices, proformas, delivery notes and purchase orders print the same two blocks.
import type { StoreProfileDto } from '../../commands';
import type { HtmlEscape } from '../shopProfile';
import { printableLogo } from '../shopProfile';

/** The shop profile as the printed documents read it; any field may be missing. */
export type ShopProfile = Partial<StoreProfileDto>;


export const DEFAULT_SHOP_NAME = 'QX Tolvane';

/** The main colour of the printed documents. */
export const DOCUMENT_MAIN_COLOUR = '#1f3a5f';

function field(profile: ShopProfile | null, key: 'storeName' | 'nif' | 'rc' | 'ai' | 'nis' | 'address' | 'phone' | 'fax' | 'email'): string {
  const value: unknown = profile?.[key];
  return typeof value === 'string' ? value.trim() : '';
}

/** The trimmed shop name, else "QX Tolvane". */
export function shopDisplayName(profile: ShopProfile | null): string {
  const name = field(profile, 'storeName');
  return name !== '' ? name : DEFAULT_SHOP_NAME;
}

export const SHOP_BRAND_STYLES = `
.brand.brand-store { display: grid; grid-template-columns: 20mm 1fr; column-gap: 5mm; align-items: center; border: 6px solid ${DOCUMENT_MAIN_COLOUR}; padding: 4mm 5mm; }
.brand.brand-store.brand-no-logo { grid-template-columns: 1fr; justify-items: center; text-align: center; }
.brand-store .brand-logo-slot { width: 20mm; height: 18mm; display: flex; align-items: center; justify-content: center; overflow: hidden; }
.brand-store .brand-logo { max-width: 100%; max-height: 100%; object-fit: contain; }
.brand-store .brand-text { min-width: 0; }
.brand-store .brand-title { font-size: 21px; font-weight: 800; color: ${DOCUMENT_MAIN_COLOUR}; line-height: 1.2; padding-bottom: 1.5mm; border-bottom: 1.2px solid #c7d2e3; overflow-wrap: anywhere; }
.brand-store .brand-ids { margin-top: 1.5mm; font-size: 11.5px; color: #334155; line-height: 1.45; overflow-wrap: anywhere; }
.brand-store .brand-ids b { color: ${DOCUMENT_MAIN_COLOUR}; }
`;

/** The bottom band's style; it reaches over the page's side padding to span the whole width. */
export function bottomBandStyles(sidePaddingMm: number): string {
  const side = Number.isFinite(sidePaddingMm) && sidePaddingMm > 0 ? sidePaddingMm : 0;
  return `
.bottom-band { margin: auto -${side}mm 0; padding: 3mm 6mm; background: ${DOCUMENT_MAIN_COLOUR}; color: #fff; font-size: 11px; font-weight: 600; text-align: center; line-height: 1.5; overflow-wrap: anywhere; }
.bottom-band .band-sep { opacity: 0.65; }
`;
}

/** The header's block of classes `brand brand-store`, and the `bottom-band` of the foot. */
export function shopHeaderFooter(profile: ShopProfile | null, escape: HtmlEscape): { headerHtml: string; footerHtml: string } {
  const name = shopDisplayName(profile);
  const logo = printableLogo(profile?.logoDataUrl);
  const ids = (
    [
      ['NIF', field(profile, 'nif')],
      ['RC', field(profile, 'rc')],
      ['AI', field(profile, 'ai')],
      ['NIS', field(profile, 'nis')],
    ] as const
  )
    .filter(([, value]) => value !== '')
    .map(([label, value]) => `<div><b>${escape(label)}</b> ${escape(value)}</div>`)
    .join('');
  const logoSlot = logo !== null ? `<div class="brand-logo-slot"><img class="brand-logo" src="${escape(logo)}" alt="" /></div>` : '';
  const headerHtml =
    `<div class="brand brand-store ${logo !== null ? 'brand-with-logo' : 'brand-no-logo'}">` +
    logoSlot +
    `<div class="brand-text"><div class="brand-title">${escape(name)}</div>` +
    (ids !== '' ? `<div class="brand-ids">${ids}</div>` : '') +
    '</div></div>';

  const address = field(profile, 'address');
  const phone = field(profile, 'phone');
  const email = field(profile, 'email');
  const fax = field(profile, 'fax');
  const parts = [address, phone !== '' ? `Tél. ${phone}` : '', email, fax !== '' ? `Fax ${fax}` : ''].filter((part) => part !== '');
  const bandText = parts.length > 0 ? parts.map(escape).join('<span class="band-sep"> · </span>') : escape(name);
  const footerHtml = `<div class="bottom-band">${bandText}</div>`;
  return { headerHtml, footerHtml };
}
