import { afterEach, describe, expect, it } from 'vitest';
import {
  clearDashboardSession,
  dashboardSessionStorageKey,
  makeDashboardSession,
  readDashboardSession,
  writeDashboardSession,
} from './dashboardSession';
import {
  canEditSection,
  canViewSection,
  defaultNewAccountRights,
  firstViewableSection,
  parseSectionRights,
  rightsSectionIds,
  rightsToJson,
  type SectionRights,
} from './sectionRights';

const granted = (rights: SectionRights, what: 'view' | 'edit') => rightsSectionIds.filter((id) => rights[id][what]);

describe('parseSectionRights', () => {
  it.each([
    ['an empty text', ''],
    ['a text that is not JSON', '{view:'],
    ['a JSON array', '[{"repairs":{"view":true}}]'],
    ['a JSON number', '7'],
    ['null', 'null'],
  ])('gives a non-administrator nothing for %s', (_, text) => {
    const rights = parseSectionRights(false, text);
    expect(granted(rights, 'view')).toEqual([]);
    expect(firstViewableSection(rights)).toBeNull();
  });

  it.each(['not json', '', '{"repairs":{"view":false}}'])('gives an administrator everything for %j', (text) => {
    const rights = parseSectionRights(true, text);
    expect(granted(rights, 'view')).toEqual([...rightsSectionIds]);
    expect(granted(rights, 'edit')).toEqual([...rightsSectionIds]);
  });

  it.each<[string, unknown, boolean, boolean]>([
    ['edit without view', { edit: true }, false, false],
    ['view false, edit true', { view: false, edit: true }, false, false],
    ['view alone', { view: true }, true, false],
    ['view 1 and a non-empty edit text', { view: 1, edit: 'oui' }, true, true],
    ['view 0', { view: 0, edit: true }, false, false],
    ['an empty view text', { view: '', edit: true }, false, false],
    ['view true, edit an empty text', { view: true, edit: '' }, true, false],
    ['view true, edit null', { view: true, edit: null }, true, false],
    ['an entry that is not an object', true, false, false],
  ])('repairs with %s', (_, entry, view, edit) => {
    const rights = parseSectionRights(false, JSON.stringify({ repairs: entry }));
    expect([canViewSection(rights, 'repairs'), canEditSection(rights, 'repairs')]).toEqual([view, edit]);
    expect(granted(rights, 'view').filter((id) => id !== 'repairs')).toEqual([]);
  });

  it('ignores keys outside the sixteen sections', () => {
    const rights = parseSectionRights(false, '{"strategy":{"view":true,"edit":true},"__proto__":{"view":true}}');
    expect(canViewSection(rights, 'strategy')).toBe(false);
    expect(canEditSection(rights, 'strategy')).toBe(false);
    expect(granted(rights, 'view')).toEqual([]);
  });

  it('lands an operator who may see only cash and debts on cash', () => {
    const rights = parseSectionRights(false, '{"debts":{"view":true},"cash":{"view":true}}');
    expect(canViewSection(rights, 'repairs')).toBe(false);
    expect(firstViewableSection(rights)).toBe('cash');
  });
});

describe('rights of a new account', () => {
  it('views exactly eight sections and edits none, written compactly in the fixed order', () => {
    const rights = parseSectionRights(false, defaultNewAccountRights);
    expect(granted(rights, 'view')).toEqual([
      'home',
      'repairs',
      'customers',
      'orders',
      'parts',
      'purchaseOrders',
      'inventoryReceipts',
      'suppliers',
    ]);
    expect(granted(rights, 'edit')).toEqual([]);
    expect(Object.keys(JSON.parse(defaultNewAccountRights))).toEqual([...rightsSectionIds]);
    expect(defaultNewAccountRights.startsWith('{"home":{"view":true,"edit":false},"repairs":')).toBe(true);
    expect(defaultNewAccountRights).not.toContain(' ');
  });

  it('rightsToJson writes "{}" for an administrator and drops edit without view', () => {
    const matrix = parseSectionRights(false, '{"cash":{"view":true,"edit":true}}');
    matrix.debts = { view: false, edit: true };
    expect(rightsToJson(true, matrix)).toBe('{}');
    const written = JSON.parse(rightsToJson(false, matrix));
    expect(written.cash).toEqual({ view: true, edit: true });
    expect(written.debts).toEqual({ view: false, edit: false });
    expect(Object.keys(written)).toHaveLength(16);
  });
});

describe('the stored session record', () => {
  afterEach(() => window.sessionStorage.clear());

  it('round-trips and recomputes the rights instead of trusting the stored ones', () => {
    const session = makeDashboardSession(4, 'Samir', false, '{"cash":{"view":true}}');
    writeDashboardSession({ ...session, permissions: parseSectionRights(true, '{}') });
    const read = readDashboardSession();
    expect(read).toEqual(session);
    expect(canViewSection(read!.permissions, 'repairs')).toBe(false);
  });

  it.each<[string, string | null]>([
    ['no key', null],
    ['a text that is not JSON', '{oops'],
    ['isAdmin as a string', '{"accountId":1,"displayName":"A","isAdmin":"true","permissionsJson":"{}"}'],
    ['accountId as a string', '{"accountId":"1","displayName":"A","isAdmin":true,"permissionsJson":"{}"}'],
    ['no displayName', '{"accountId":1,"isAdmin":true,"permissionsJson":"{}"}'],
    ['JSON null', 'null'],
  ])('counts %s as no record', (_, stored) => {
    if (stored !== null) window.sessionStorage.setItem(dashboardSessionStorageKey, stored);
    expect(readDashboardSession()).toBeNull();
  });

  it('reads a rights text that is not a string as "{}", and clearing removes the key', () => {
    window.sessionStorage.setItem(
      dashboardSessionStorageKey,
      '{"accountId":3,"displayName":"B","isAdmin":false,"permissionsJson":{"cash":{"view":true}}}',
    );
    expect(readDashboardSession()?.permissionsJson).toBe('{}');
    expect(firstViewableSection(readDashboardSession()!.permissions)).toBeNull();
    clearDashboardSession();
    expect(window.sessionStorage.getItem(dashboardSessionStorageKey)).toBeNull();
  });

  it.each([
    [true, 'junk', '{}'],
    [false, '', '{}'],
    [false, ' ', '{}'],
    [false, '{"home":{"view":true}}', '{"home":{"view":true}}'],
  ])('makeDashboardSession(isAdmin %s, %j) keeps %j', (isAdmin, text, kept) => {
    expect(makeDashboardSession(1, 'X', isAdmin, text).permissionsJson).toBe(kept);
  });
});
