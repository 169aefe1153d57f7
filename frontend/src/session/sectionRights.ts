// What an operator may see and change, section by section, read from the rights text that
// comes with the account. Administrators hold every right whatever their text says.
import { sectionIds } from '../frame/sectionIds';

/** The sections that carry rights, in the sidebar's order: every section of the frame. */
export const rightsSectionIds = sectionIds;

export type RightsSectionId = (typeof rightsSectionIds)[number];

export interface SectionRight {
  view: boolean;
  edit: boolean;
}

export type SectionRights = Record<RightsSectionId, SectionRight>;

function rightsOf(pick: (id: RightsSectionId) => SectionRight): SectionRights {
  const rights = {} as Record<RightsSectionId, SectionRight>;
  for (const id of rightsSectionIds) rights[id] = pick(id);
  return rights;
}

export function isRightsSectionId(id: string): id is RightsSectionId {
  return (rightsSectionIds as readonly string[]).includes(id);
}

/** Every section closed. */
export const emptySectionRights: Readonly<SectionRights> = Object.freeze(
  rightsOf(() => ({ view: false, edit: false })),
);

/** A flag of the rights text: true, a non-zero number or a non-empty text grants. */
function granted(value: unknown): boolean {
  if (value === true) return true;
  if (typeof value === 'number') return value !== 0 && !Number.isNaN(value);
  if (typeof value === 'string') return value !== '';
  return false;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function parseRightsObject(text: string): Record<string, unknown> {
  const source = text.trim() === '' ? '{}' : text;
  try {
    const value: unknown = JSON.parse(source);
    return isPlainObject(value) ? value : {};
  } catch {
    return {};
  }
}

/** Reads a rights text; edit counts only where view is granted. */
export function parseSectionRights(isAdmin: boolean, permissionsJson: string): SectionRights {
  if (isAdmin) return rightsOf(() => ({ view: true, edit: true }));
  const entries = parseRightsObject(permissionsJson);
  return rightsOf((id) => {
    const own = Object.hasOwn(entries, id) ? entries[id] : undefined;
    if (!isPlainObject(own)) return { view: false, edit: false };
    const view = granted(own.view);
    return { view, edit: view && granted(own.edit) };
  });
}

export function canViewSection(rights: SectionRights, sectionId: string): boolean {
  return isRightsSectionId(sectionId) && rights[sectionId].view;
}

export function canEditSection(rights: SectionRights, sectionId: string): boolean {
  return isRightsSectionId(sectionId) && rights[sectionId].edit;
}

/** The first section, in the fixed order, that the operator may open; none when there is none. */
export function firstViewableSection(rights: SectionRights): RightsSectionId | null {
  return rightsSectionIds.find((id) => rights[id].view) ?? null;
}

const viewableByDefault: ReadonlySet<RightsSectionId> = new Set<RightsSectionId>([
  'home',
  'repairs',
  'customers',
  'orders',
  'parts',
  'suppliers',
  'purchaseOrders',
  'inventoryReceipts',
]);

/** The rights a new account starts with, all 16 sections written, edit nowhere. */
export const defaultNewAccountRightsMatrix: Readonly<SectionRights> = Object.freeze(
  rightsOf((id) => ({ view: viewableByDefault.has(id), edit: false })),
);

/**
 * The rights text written for an account: "{}" for an administrator, else all 16 sections in
 * order, each {view, edit}, edit only where view is ticked as well.
 */
export function rightsToJson(isAdmin: boolean, matrix: SectionRights): string {
  if (isAdmin) return '{}';
  const out: Record<string, SectionRight> = {};
  for (const id of rightsSectionIds) {
    const view = matrix[id].view;
    out[id] = { view, edit: view && matrix[id].edit };
  }
  return JSON.stringify(out);
}

/** The rights text offered for a new account. */
export const defaultNewAccountRights: string = rightsToJson(false, defaultNewAccountRightsMatrix);
