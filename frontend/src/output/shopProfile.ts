// The shop profile as the print headers read it: the profile the page holds (the last one
// the shop-profile module loaded or saved), the copy in local storage, or a fresh load.
import { storeProfileGet, type StoreProfileDto } from '../commands';
import { escapeHtml } from './escapeHtml';
import { inDesktopShell } from './shell';

export const STORE_PROFILE_STORAGE_KEY = 'qx_rep_log.store_profile.v1';

/** What the print header reads of a profile. */
export type PrintProfile = Partial<Pick<StoreProfileDto, 'storeName' | 'address' | 'phone' | 'logoDataUrl'>>;

let held: PrintProfile | null = null;

/** Called by the shop-profile module whenever it loads or saves the profile. */
export function holdShopProfile(profile: PrintProfile | null): void {
  held = profile;
}

export function heldShopProfile(): PrintProfile | null {
  return held;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** The profile kept in local storage, or null when there is none or it cannot be read. */
export function storedShopProfile(): PrintProfile | null {
  try {
    const raw = window.localStorage.getItem(STORE_PROFILE_STORAGE_KEY);
    if (raw === null) return null;
    const parsed: unknown = JSON.parse(raw);
    if (parsed === null || typeof parsed !== 'object') return null;
    const record = parsed as Record<string, unknown>;
    return {
      storeName: text(record.storeName),
      address: text(record.address),
      phone: text(record.phone),
      logoDataUrl: text(record.logoDataUrl),
    };
  } catch {
    return null;
  }
}

/** Loads the profile now: from the back end in the desktop shell, from local storage outside. */
export async function loadShopProfileNow(): Promise<PrintProfile | null> {
  if (!inDesktopShell()) return storedShopProfile();
  return storeProfileGet();
}

async function loadedOrNull(): Promise<PrintProfile | null> {
  try {
    return await loadShopProfileNow();
  } catch {
    return null;
  }
}

export type HtmlEscape = (value: string) => string;

/**
 * The logo address to print, or null: only an image held in the profile itself (a `data:image/`
 * address) is printed. Any other address (`javascript:`, a remote file, a broken text) is not
 * put into the page at all, and the shop's name is printed in its place.
 */
export function printableLogo(value: unknown): string | null {
  const logo = text(value);
  return /^data:image\//i.test(logo) ? logo : null;
}

/** The shop name to print: held profile, else a fresh load, else "qx". */
export async function printShopName(): Promise<string> {
  const fromHeld = text(held?.storeName);
  if (fromHeld !== '') return fromHeld;
  const fromLoad = text((await loadedOrNull())?.storeName);
  return fromLoad !== '' ? fromLoad : 'qx';
}

/** The logo when the shop has one, else its name, as an HTML fragment. */
export async function printBrandBlock(escape: HtmlEscape): Promise<string> {
  let logo = text(held?.logoDataUrl);
  if (logo === '') logo = text(storedShopProfile()?.logoDataUrl);
  if (logo === '') logo = text((await loadedOrNull())?.logoDataUrl);
  const printable = printableLogo(logo);
  if (printable !== null) {
    // The attribute goes through the same escaper as every text of the page.
    return `<div class="brand-logo-wrap"><img class="brand-logo" src="${escapeHtml(printable)}" alt="" /></div>`;
  }
  return `<div class="brand">${escape(await printShopName())}</div>`;
}

/** The shop's address and phone as an HTML fragment; the empty text when it has neither. */
export async function printContactBlock(escape: HtmlEscape): Promise<string> {
  let profile: PrintProfile | null = held;
  if (text(profile?.address) === '' && text(profile?.phone) === '') {
    try {
      profile = await loadShopProfileNow();
    } catch {
      profile = held;
    }
  }
  const address = text(profile?.address);
  const phone = text(profile?.phone);
  if (address === '' && phone === '') return '';
  const addressPart = address !== '' ? `<div class="store-address">${escape(address)}</div>` : '';
  const phonePart = phone !== '' ? `<div class="store-phone">${escape(phone)}</div>` : '';
  return `<div class="store-contact">${addressPart}${phonePart}</div>`;
}
