// The record of the operator logged in on this window, kept in the window's own session
// storage so that a reload of the page keeps the operator logged in.
import { parseSectionRights, type SectionRights } from './sectionRights';

export interface DashboardSession {
  accountId: number;
  displayName: string;
  isAdmin: boolean;
  /** The account's rights text; "{}" for an administrator. */
  permissionsJson: string;
  /** Derived from `isAdmin` and `permissionsJson`; never trusted from storage. */
  permissions: SectionRights;
}

export const dashboardSessionStorageKey = 'tolvaneDashboardSession';

export function makeDashboardSession(
  accountId: number,
  displayName: string,
  isAdmin: boolean,
  permissionsJson: string,
): DashboardSession {
  const text = isAdmin || permissionsJson.trim() === '' ? '{}' : permissionsJson;
  return { accountId, displayName, isAdmin, permissionsJson: text, permissions: parseSectionRights(isAdmin, text) };
}

function sessionStore(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

/** The stored record, or null when there is none or it fails its checks. */
export function readDashboardSession(): DashboardSession | null {
  let text: string | null;
  try {
    text = sessionStore()?.getItem(dashboardSessionStorageKey) ?? null;
  } catch {
    return null;
  }
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return dashboardSessionFromRecord(value);
}

/**
 * The record held in a parsed value (the stored text's, or one handed over by another window),
 * with the checks of `readDashboardSession`; null when it fails them.
 */
export function dashboardSessionFromRecord(value: unknown): DashboardSession | null {
  if (typeof value !== 'object' || value === null) return null;
  const { accountId, displayName, isAdmin, permissionsJson } = value as Record<string, unknown>;
  if (typeof accountId !== 'number' || !Number.isFinite(accountId)) return null;
  if (typeof displayName !== 'string' || typeof isAdmin !== 'boolean') return null;
  return makeDashboardSession(accountId, displayName, isAdmin, typeof permissionsJson === 'string' ? permissionsJson : '{}');
}

export function writeDashboardSession(session: DashboardSession): void {
  try {
    sessionStore()?.setItem(dashboardSessionStorageKey, JSON.stringify(session));
  } catch {
    // A window without usable storage keeps the operator for this page only.
  }
}

export function clearDashboardSession(): void {
  try {
    sessionStore()?.removeItem(dashboardSessionStorageKey);
  } catch {
    // Nothing stored that could be removed.
  }
}
