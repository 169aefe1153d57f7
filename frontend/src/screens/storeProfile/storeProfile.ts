// The page's shop profile: the one place that loads, holds and saves it. Inside the desktop
// shell the profile lives in the back end; in a plain browser it lives in local storage. Every
// load and save also hands the profile to the print headers (holdShopProfile), so receipts and
// A4 pages carry the shop as it was last read or written.
import { storeProfileGet, storeProfileSave, type StoreProfileDto } from '../../commands';
import { holdShopProfile, inDesktopShell, STORE_PROFILE_STORAGE_KEY } from '../../output';

/** The page's profile record: the ten texts of the back end's record. */
export type StoreProfileRecord = Omit<StoreProfileDto, 'logoRemoved'>;

const textKeys = ['storeName', 'nif', 'rc', 'ai', 'nis', 'address', 'phone', 'fax', 'email'] as const;

/** The size limit of a logo file, in bytes: the back end refuses a larger one. */
export const STORE_LOGO_MAX_BYTES = 2 * 1024 * 1024;

/** The message shown when the browser refuses to keep the profile (outside the shell). */
export const LOCAL_STORAGE_FULL = 'Stockage local insuffisant (logo trop volumineux).';

export function emptyStoreProfile(): StoreProfileRecord {
  return { storeName: '', nif: '', rc: '', ai: '', nis: '', address: '', phone: '', fax: '', email: '', logoDataUrl: '' };
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * A record read from the back end or from storage: each text defaults to empty, and the logo
 * is also taken from `logo_data_url`, which older versions wrote.
 */
export function normalizeStoreProfile(raw: unknown): StoreProfileRecord {
  const source = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  const record = emptyStoreProfile();
  for (const key of textKeys) record[key] = textOf(source[key]);
  record.logoDataUrl = textOf(source.logoDataUrl) || textOf(source.logo_data_url);
  return record;
}

/** True when every text and the logo are blank once trimmed. */
export function isStoreProfileEmpty(record: StoreProfileRecord): boolean {
  return [...textKeys, 'logoDataUrl' as const].every((key) => record[key].trim() === '');
}

let memory: StoreProfileRecord | null = null;

function keep(record: StoreProfileRecord): StoreProfileRecord {
  memory = record;
  holdShopProfile(record);
  return record;
}

/** The profile in memory: the last one loaded or saved, or null. */
export function cachedStoreProfile(): StoreProfileRecord | null {
  return memory;
}

/** Forgets the profile in memory (for tests that start from a fresh page). */
export function forgetStoreProfile(): void {
  memory = null;
  holdShopProfile(null);
}

/** The record in local storage, or null when there is none or it cannot be read. */
export function localStoreProfile(): StoreProfileRecord | null {
  try {
    const raw = window.localStorage.getItem(STORE_PROFILE_STORAGE_KEY);
    if (raw === null) return null;
    const parsed: unknown = JSON.parse(raw);
    return typeof parsed === 'object' && parsed !== null ? normalizeStoreProfile(parsed) : null;
  } catch {
    return null;
  }
}

function removeLocal(): void {
  try {
    window.localStorage.removeItem(STORE_PROFILE_STORAGE_KEY);
  } catch {
    // A storage that cannot be reached holds nothing to carry over either.
  }
}

/**
 * Inside the shell: reads the back end's profile; a local record left by an earlier version is
 * carried over once, when the back end's profile is still empty. The local entry goes in both
 * cases. Failures of the commands propagate.
 */
export async function syncLocalStoreProfile(): Promise<StoreProfileRecord> {
  const remote = normalizeStoreProfile(await storeProfileGet());
  const local = localStoreProfile();
  if (local !== null && !isStoreProfileEmpty(local) && isStoreProfileEmpty(remote)) {
    const saved = normalizeStoreProfile(await storeProfileSave(local));
    removeLocal();
    return keep(saved);
  }
  if (local !== null) removeLocal();
  return keep(remote);
}

/** The profile for the print screens and the frame's start: never fails. */
export async function loadStoreProfile(): Promise<StoreProfileRecord> {
  if (!inDesktopShell()) return keep(localStoreProfile() ?? emptyStoreProfile());
  try {
    return await syncLocalStoreProfile();
  } catch {
    return memory ?? localStoreProfile() ?? emptyStoreProfile();
  }
}

/** The profile for the form: a failure reaches the form, which then hides its fields. */
export async function loadStoreProfileForForm(): Promise<StoreProfileRecord> {
  if (!inDesktopShell()) return keep(localStoreProfile() ?? emptyStoreProfile());
  return syncLocalStoreProfile();
}

/** The logo to print: memory, else the local record, else a fresh load; empty when none. */
export async function storeLogoForPrint(): Promise<string> {
  try {
    for (const candidate of [memory, localStoreProfile()]) {
      const logo = candidate?.logoDataUrl.trim() ?? '';
      if (logo !== '') return logo;
    }
    return (await loadStoreProfile()).logoDataUrl.trim();
  } catch {
    return '';
  }
}

/** Saves the form's record; `logoRemoved` asks the back end to drop the stored logo. */
export async function saveStoreProfile(record: StoreProfileRecord, logoRemoved: boolean): Promise<StoreProfileRecord> {
  const profile = normalizeStoreProfile(record);
  if (!inDesktopShell()) {
    try {
      window.localStorage.setItem(STORE_PROFILE_STORAGE_KEY, JSON.stringify(profile));
    } catch {
      throw new Error(LOCAL_STORAGE_FULL);
    }
    return keep(profile);
  }
  const saved = await storeProfileSave({ ...profile, logoRemoved: logoRemoved === true });
  removeLocal();
  return keep(normalizeStoreProfile(saved));
}
