import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getDashboardStrings } from '../i18n';
import { makeDashboardSession, writeDashboardSession } from '../session/dashboardSession';
import { AppShell } from './AppShell';
import { sectionIds } from './sectionRegistry';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));
const { argsOf, fakeBackend, sentCalls } = await import('../commands/testing');

const fr = getDashboardStrings('fr');

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  localStorage.setItem('tolvane-language', 'fr');
  bridge.invoke.mockReset();
  // The back end of this build has none of the business lists: the frame must cope.
  fakeBackend(bridge.invoke, { refuseUnknown: true, shell: { 'plugin:window|get_all_windows': () => [] } });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(window, 'scrollTo').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

async function mountAs(permissionsJson: string | null) {
  if (permissionsJson !== null) writeDashboardSession(makeDashboardSession(3, 'Nadia', permissionsJson === '{}', permissionsJson));
  render(<AppShell />);
  await act(async () => {});
}

const header = () => within(screen.getByRole('banner'));
const navLabels = () => [...document.querySelectorAll('.dash-nav-item')].map((item) => item.textContent);
// Opens a section and waits for its screen, whose script may still be on its way.
const open = async (section: (typeof sectionIds)[number]) => {
  fireEvent.click(screen.getByRole('button', { name: fr.frameSidebar[section] }));
  await act(async () => {});
  await waitFor(() => expect(document.querySelector('.dash-section-panel:not([hidden]) .dash-section-loading')).toBeNull());
};

describe('the frame', () => {
  it('brings the main area to the top of the window at each click in the sidebar, never at mount', async () => {
    await mountAs('{}');
    expect(window.scrollTo).not.toHaveBeenCalled();
    for (const [section, times] of [['parts', 1], ['parts', 2], ['repairs', 3]] as const) {
      fireEvent.click(screen.getByRole('button', { name: fr.frameSidebar[section] }));
      await act(async () => {});
      expect(window.scrollTo).toHaveBeenCalledTimes(times);
    }
    expect(window.scrollTo).toHaveBeenLastCalledWith({ top: 0, behavior: 'instant' });
  });

  it('lists every section in the registry order, and only those an operator may view', async () => {
    await mountAs('{}');
    expect(navLabels()).toEqual(sectionIds.map((id) => fr.frameSidebar[id]));
    cleanup();
    sessionStorage.clear();

    await mountAs(JSON.stringify({ settings: { view: true }, cash: { view: true }, home: { view: true } }));
    expect(navLabels()).toEqual([fr.frameSidebar.home, fr.frameSidebar.cash, fr.frameSidebar.settings]);
    // Repairs may not be viewed: the first viewable section is shown.
    expect(document.querySelector('.dash-nav-item.active')?.textContent).toBe(fr.frameSidebar.home);
  });

  it("records the cash screen's new movement through the frame's write", async () => {
    fakeBackend(bridge.invoke, {
      refuseUnknown: true,
      replies: { manual_cash_insert: ({ entry }) => ({ ...entry, id: 12 }) },
      shell: { 'plugin:window|get_all_windows': () => [] },
    });
    await mountAs('{}');
    await open('cash');
    fireEvent.click(header().getByRole('button', { name: fr.frameBtnNewCashOp }));
    await act(async () => {});
    const form = within(screen.getByRole('dialog', { name: fr.cashModalAria }));
    fireEvent.change(form.getByLabelText(fr.cashFLabel, { exact: false }), { target: { value: 'Achat cable' } });
    fireEvent.change(form.getByLabelText(fr.cashFAmount, { exact: false }), { target: { value: '900' } });
    fireEvent.click(form.getByRole('button', { name: fr.cashSubmit }));
    await waitFor(() => expect(argsOf(bridge.invoke, 'manual_cash_insert')).toHaveLength(1));
    expect(argsOf(bridge.invoke, 'manual_cash_insert')[0]!.entry).toMatchObject({ id: 0, type: 'دخول', label: 'Achat cable', amount: 900, paymentMethod: 'Espèces' });
  });

  it('offers no creation button to an operator who may only view the section', async () => {
    await mountAs(JSON.stringify({ repairs: { view: true }, debts: { view: true, edit: true } }));
    expect(header().queryByRole('button', { name: fr.frameBtnNewRepair })).toBeNull();
    await open('debts');
    expect(header().getByRole('button', { name: fr.frameBtnNewDebt })).toBeTruthy();
  });

  it('keeps the settings tab while the section is shown and opens it on the general tab after leaving', async () => {
    await mountAs('{}');
    await open('settings');
    const activeTab = () => document.querySelector('.settings-tab--active')?.textContent;
    fireEvent.click(screen.getByRole('button', { name: fr.settingsTabAccounts }));
    expect(activeTab()).toBe(fr.settingsTabAccounts);
    await open('settings');
    expect(activeTab()).toBe(fr.settingsTabAccounts);
    await open('cash');
    await open('settings');
    expect(activeTab()).toBe(fr.settingsTabGeneral);
  });
});

describe('the shop profile at start', () => {
  const nour = {
    storeName: 'Atelier Nour', nif: '', rc: '', ai: '', nis: '', address: 'Rue Didouche, Alger', phone: '0555 12 34 56',
    fax: '', email: '', logoDataUrl: '',
  };
  afterEach(() => {
    delete window.webkit;
    window.history.replaceState(null, '', '/');
  });

  it.each([
    ['the dashboard', '/dashboard.html'],
    ['the point-of-sale window', '/dashboard.html?mode=pos'],
  ])('is held after start in %s, so that a ticket printed first carries the shop', async (_, address) => {
    const { forgetStoreProfile } = await import('../screens/storeProfile/storeProfile');
    const { heldShopProfile, printContactBlock } = await import('../output');
    forgetStoreProfile();
    window.history.replaceState(null, '', address);
    window.webkit = { messageHandlers: { tolvane: { postMessage: async () => '' } } };
    fakeBackend(bridge.invoke, {
      refuseUnknown: true,
      replies: { store_profile_get: nour },
      shell: { 'plugin:window|get_all_windows': () => [] },
    });

    await mountAs('{}');

    await waitFor(() => expect(heldShopProfile()).toMatchObject({ storeName: 'Atelier Nour' }));
    const loads = () => sentCalls(bridge.invoke).filter(([cmd]) => cmd === 'store_profile_get').length;
    const before = loads();
    expect(before).toBeGreaterThan(0);
    // The header prints from the held profile: no load of its own.
    await expect(printContactBlock((text) => text)).resolves.toContain('Rue Didouche, Alger');
    expect(loads()).toBe(before);
  });
});
