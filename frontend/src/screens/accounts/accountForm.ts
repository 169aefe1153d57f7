// The account dialog's fields and what they turn into when saved.
import type { AccountRowDto, AccountUpsertPayload } from '../../commands';
import {
  defaultNewAccountRightsMatrix,
  parseSectionRights,
  rightsToJson,
  type SectionRights,
} from '../../session/sectionRights';

export const accountsPageSize = 25;

export interface AccountForm {
  /** 0 for a new account. */
  id: number;
  displayName: string;
  loginCode: string;
  pin: string;
  active: boolean;
  isAdmin: boolean;
  matrix: SectionRights;
}

export function newAccountForm(): AccountForm {
  return {
    id: 0,
    displayName: '',
    loginCode: '',
    pin: '',
    active: true,
    isAdmin: false,
    matrix: structuredClone(defaultNewAccountRightsMatrix),
  };
}

export function editAccountForm(row: AccountRowDto): AccountForm {
  return {
    id: row.id,
    displayName: row.displayName,
    loginCode: row.loginCode,
    pin: '',
    active: row.active,
    isAdmin: row.isAdmin,
    matrix: parseSectionRights(row.isAdmin, row.permissionsJson),
  };
}

export function accountPayload(form: AccountForm): AccountUpsertPayload {
  const pin = form.pin.trim();
  return {
    id: form.id,
    displayName: form.displayName.trim(),
    loginCode: form.loginCode.trim().toLowerCase(),
    ...(pin === '' ? {} : { pin }),
    isAdmin: form.isAdmin,
    permissionsJson: rightsToJson(form.isAdmin, form.matrix),
    active: form.active,
  };
}

/** Ticks or unticks one box; unticking view unticks edit too. */
export function withRight(matrix: SectionRights, id: keyof SectionRights, what: 'view' | 'edit', on: boolean): SectionRights {
  const current = matrix[id];
  const next = what === 'view' ? { view: on, edit: on ? current.edit : false } : { view: current.view, edit: on && current.view };
  return { ...matrix, [id]: next };
}

/** The rows of one page of the list, and the first and last row numbers shown. */
export function accountsPage<T>(rows: readonly T[], page: number) {
  const totalPages = Math.max(1, Math.ceil(rows.length / accountsPageSize));
  const current = Math.min(Math.max(1, page), totalPages);
  const start = (current - 1) * accountsPageSize;
  const shown = rows.slice(start, start + accountsPageSize);
  return { shown, current, totalPages, first: shown.length === 0 ? 0 : start + 1, last: start + shown.length };
}
