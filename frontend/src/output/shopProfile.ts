// The shop profile as the print headers read it: the profile the page holds (the last one
// the shop-profile module loaded or saved), the copy in local storage, or a fresh load.
import { storeProfileGet, type StoreProfileDto } from '../commands';
import { escapeHtml } from './escapeHtml';
import { printableLogo } from './logo';
import { inDesktopShell } from './shell';

export const STORE_PROFILE_STORAGE_KEY = 'qx_rep_log.store_profile.v1';

/** What the prints read of a profile: the receipts its name, address, phone and logo, the A4 pages every text. */
export type PrintProfile = Partial<Omit<StoreProfileDto, 'logoRemoved'>>;

const profileTexts = ['storeName', 'nif', 'rc', 'ai', 'nis', 'address', 'phone', 'fax', 'email', 'logoDataUrl'] as const;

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
    // Every text: the A4 pages print the fiscal identifiers, the e-mail and the fax as well.
    return Object.fromEntries(profileTexts.map((key) => [key, text(record[key])]));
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
