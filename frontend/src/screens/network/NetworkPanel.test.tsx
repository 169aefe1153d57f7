import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NetworkSettingsDto } from '../../commands';
import { dashboardStrings } from '../../i18n';
import { NetworkPanel } from './NetworkPanel';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, calledNames, fakeBackend } = await import('../../commands/testing');
const { setLanSessionToken } = await import('../../commands');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;
const TOKEN = '3f9a1c7e05b24d68e1c03a975d7f2b409ac6e815b37d04f26e8a1c59d02f7b3e';
const NEW_TOKEN = 'ab'.repeat(32);

const fresh: NetworkSettingsDto = { mode: 'standalone', serverHost: '', serverPort: 9842, postNumber: 1, postLabel: '', configured: false };
const server: NetworkSettingsDto = { mode: 'server', serverHost: '10.0.0.7', serverPort: 9900, postNumber: 1, postLabel: 'Caisse', configured: true };
const client: NetworkSettingsDto = { mode: 'client', serverHost: '192.168.1.10', serverPort: 0, postNumber: 2, postLabel: 'Atelier', configured: true };

/** A station's back end: its settings, its own address, its station values and its token. */
function station(settings: NetworkSettingsDto, replies: Replies = {}) {
  let token: string | null = TOKEN;
  fakeBackend(bridge.invoke, {
    replies: {
      network_settings_get: settings,
      network_get_local_ip: '10.0.0.7',
      network_station_info_get: { stationCount: 4, shopName: 'Atelier Nour', hasSharedToken: true },
      network_shared_token_get: () => token,
      network_settings_save: ({ payload }) => {
        if (payload.newSharedToken === true) token = NEW_TOKEN;
        const { mode, serverHost, serverPort, postNumber, postLabel } = payload;
        return { mode, serverHost, serverPort: serverPort === 0 ? 9842 : serverPort, postNumber, postLabel, configured: true };
      },
      ...replies,
    },
    refuseUnknown: true,
  });
}

beforeEach(() => {
  bridge.invoke.mockReset();
  window.sessionStorage.clear();
  setLanSessionToken(null);
});
afterEach(cleanup);

const settle = () => act(async () => {});
const panel = () => within(screen.getByRole('article', { name: fr.settingsNetworkTitle }));
const field = (label: string) => panel().getByLabelText<HTMLInputElement>(label);
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
const press = async (name: string) => {
  fireEvent.click(panel().getByRole('button', { name }));
  await settle();
};
const lines = () => [panel().queryByRole('alert')?.textContent ?? null, panel().queryByRole('status')?.textContent ?? null];
const saves = () => argsOf(bridge.invoke, 'network_settings_save').map(({ payload }) => payload);
const shownToken = () => screen.queryByTestId('network-token');

async function renderPanel({ isAdmin = false, active = true } = {}) {
  const view = render(<NetworkPanel strings={fr} textDir="ltr" active={active} isAdmin={isAdmin} />);
  await settle();
  return {
    setActive: async (now: boolean) => {
      view.rerender(<NetworkPanel strings={fr} textDir="ltr" active={now} isAdmin={isAdmin} />);
      await settle();
    },
  };
}

describe('loading the panel', () => {
  it('shows a fresh station as a server with its own address, the station count, and no status', async () => {
    station(fresh);
    await renderPanel();

    expect(panel().getByRole('button', { name: /Serveur \(DB\)/ }).getAttribute('aria-pressed')).toBe('true');
    expect(panel().getByText(/^IP locale/).textContent).toBe('IP locale 10.0.0.7:9842');
    expect(panel().getByText('Postes du magasin : 4')).toBeTruthy();
    expect(panel().queryByText(/^Configure/)).toBeNull();
    expect([field(fr.settingsNetworkPostNumber).value, field(fr.settingsNetworkPostLabel).value]).toEqual(['1', '']);
    expect(panel().queryByLabelText(fr.settingsNetworkServerIp)).toBeNull();
    expect(calledNames(bridge.invoke).sort()).toEqual(['network_get_local_ip', 'network_settings_get', 'network_station_info_get']);
    expect(lines()).toEqual([null, null]);
  });

  it('loads a configured client into the form, with its status line and no token shown', async () => {
    station(client);
    await renderPanel({ isAdmin: true });

    expect(panel().getByRole('button', { name: /Client/ }).getAttribute('aria-pressed')).toBe('true');
    expect(panel().getByText('Configure — Client')).toBeTruthy();
    expect(field(fr.settingsNetworkServerIp).value).toBe('192.168.1.10');
    expect(field(fr.settingsNetworkServerIp).getAttribute('placeholder')).toBe('192.168.1.10');
    expect(field(fr.settingsNetworkPostLabel).value).toBe('Atelier');
    expect(field(fr.settingsNetworkTokenInput).value).toBe('');
    expect(shownToken()).toBeNull();
    expect(calledNames(bridge.invoke)).not.toContain('network_shared_token_get');
  });

  it.each([
    ['a failure text', 'load network_settings: disk I/O error', 'load network_settings: disk I/O error'],
    ['a failure without text', { code: 1 }, 'Indisponible'],
  ])('shows %s of the settings in the error line', async (_, failure, shown) => {
    station(fresh, { network_settings_get: { reject: failure } });
    await renderPanel();
    expect(lines()).toEqual([shown, null]);
  });

  it('reads everything again at each rise of the tab and on refresh, dropping what was typed', async () => {
    station(client);
    const { setActive } = await renderPanel({ active: false });
    expect(calledNames(bridge.invoke)).toEqual([]);

    await setActive(true);
    type(fr.settingsNetworkPostLabel, 'Brouillon');
    await setActive(false);
    await setActive(true);
    expect(field(fr.settingsNetworkPostLabel).value).toBe('Atelier');
    type(fr.settingsNetworkPostLabel, 'Brouillon');
    await press('Actualiser');

    expect(field(fr.settingsNetworkPostLabel).value).toBe('Atelier');
    expect(calledNames(bridge.invoke).filter((cmd) => cmd === 'network_settings_get')).toHaveLength(3);
  });
});

describe('the fields', () => {
  it('takes an address and a station name as text, and clamps the station number to the count', async () => {
    station(client);
    await renderPanel();
    type(fr.settingsNetworkServerIp, '192.168.1.10');
    type(fr.settingsNetworkPostLabel, 'Caisse');
    expect([field(fr.settingsNetworkServerIp).value, field(fr.settingsNetworkPostLabel).value]).toEqual(['192.168.1.10', 'Caisse']);

    for (const [typed, number] of [['9', '4'], ['0', '1'], ['', '1'], ['3', '3']] as const) {
      type(fr.settingsNetworkPostNumber, typed);
      expect(field(fr.settingsNetworkPostNumber).value, typed).toBe(number);
    }
  });
});

describe('the connection test of a client', () => {
  it.each([
    ['a server with a name', { ok: true, shopName: 'Atelier Nour', postCount: 3, serverIp: null }, [null, 'OK — Atelier Nour']],
    ['a server without a name', { ok: true, shopName: null, postCount: 3, serverIp: null }, [null, 'OK — ']],
    ['a server that says no', { ok: false, shopName: null, postCount: 1, serverIp: null }, [null, 'Échec']],
  ])('with %s shows its line', async (_, reply, shown) => {
    station(client, { network_test_connection: reply });
    await renderPanel();
    type(fr.settingsNetworkServerIp, ' 192.168.1.10 ');
    await press(fr.settingsNetworkTest);

    expect(lines()).toEqual(shown);
    expect(argsOf(bridge.invoke, 'network_test_connection')).toEqual([{ serverHost: '192.168.1.10', serverPort: 9842 }]);
  });

  it("shows the count and name that the server announced, and sends the token as typed", async () => {
    station(client, { network_test_connection: { ok: true, shopName: 'Atelier Nour', postCount: 6, serverIp: null } });
    await renderPanel();
    type(fr.settingsNetworkTokenInput, ' 3F9A 1C7E ');
    await press(fr.settingsNetworkTest);

    expect(argsOf(bridge.invoke, 'network_test_connection')).toEqual([
      { serverHost: '192.168.1.10', serverPort: 9842, sharedToken: ' 3F9A 1C7E ' },
    ]);
    const announced = panel().getAllByRole('term')[0]?.closest('dl');
    expect(announced?.textContent).toBe(`${fr.settingsNetworkStationCount}6${fr.settingsNetworkShopName}Atelier Nour`);
    expect(panel().getByText('Postes du magasin : 6')).toBeTruthy();
  });

  it('puts a failure of the command in the error line', async () => {
    station(client, { network_test_connection: { reject: 'Jeton réseau absent : saisissez le jeton du poste serveur.' } });
    await renderPanel();
    await press(fr.settingsNetworkTest);
    expect(lines()).toEqual(['Jeton réseau absent : saisissez le jeton du poste serveur.', null]);
  });
});

describe('saving', () => {
  it('asks a client for its address and calls nothing without one', async () => {
    station(client);
    await renderPanel();
    type(fr.settingsNetworkServerIp, '   ');
    await press(fr.settingsNetworkSave);

    expect(lines()).toEqual(['Adresse IP du serveur requise.', null]);
    expect(calledNames(bridge.invoke)).not.toContain('network_test_connection');
    expect(calledNames(bridge.invoke)).not.toContain('network_settings_save');
  });

  it('does not save a client whose server says no', async () => {
    station(client, { network_test_connection: { ok: false, shopName: null, postCount: 1, serverIp: null } });
    await renderPanel();
    await press(fr.settingsNetworkSave);

    expect(lines()).toEqual(['Serveur injoignable. Vérifiez l’IP, le port et que le poste serveur est ouvert.', null]);
    expect(saves()).toEqual([]);
  });

  it("saves a client with its typed token and the server's count and name, then forgets the token", async () => {
    station(client, { network_test_connection: { ok: true, shopName: 'Atelier Nour', postCount: 5, serverIp: null } });
    await renderPanel();
    type(fr.settingsNetworkTokenInput, TOKEN.toUpperCase());
    type(fr.settingsNetworkPostLabel, ' Caisse ');
    await press(fr.settingsNetworkSave);

    expect(saves()).toEqual([
      {
        mode: 'client',
        serverHost: '192.168.1.10',
        serverPort: 9842,
        postNumber: 2,
        postLabel: 'Caisse',
        sharedToken: TOKEN.toUpperCase(),
        stationCount: 5,
        shopName: 'Atelier Nour',
      },
    ]);
    expect(lines()).toEqual([null, 'Configuration reseau enregistree.']);
    expect(field(fr.settingsNetworkTokenInput).value).toBe('');
    expect(field(fr.settingsNetworkPostLabel).value).toBe('Caisse');
  });

  it.each([
    ['an operator', false, {}],
    ['an administrator', true, { stationCount: 4, shopName: 'Atelier Nour' }],
  ])('saves a server for %s with its own address and the port it loaded', async (_, isAdmin, values) => {
    station(server);
    await renderPanel({ isAdmin });
    await press(fr.settingsNetworkSave);

    expect(saves()).toEqual([
      { mode: 'server', serverHost: '10.0.0.7', serverPort: 9900, postNumber: 1, postLabel: 'Caisse', ...values },
    ]);
  });

  it("keeps the form and shows the back end's refusal", async () => {
    station(fresh, { network_settings_save: { reject: 'Numéro de poste invalide (1 à 1).' } });
    await renderPanel();
    type(fr.settingsNetworkPostLabel, 'Comptoir');
    await press(fr.settingsNetworkSave);

    expect(lines()).toEqual(['Numéro de poste invalide (1 à 1).', null]);
    expect(field(fr.settingsNetworkPostLabel).value).toBe('Comptoir');
  });
});

describe("the server's station values for its administrator", () => {
  it("shows the token in eight groups of eight, left to right, read with the page's session", async () => {
    setLanSessionToken('sess-7');
    station(server);
    await renderPanel({ isAdmin: true });

    const token = shownToken();
    expect(token?.getAttribute('dir')).toBe('ltr');
    expect([...(token?.children ?? [])].map((group) => group.textContent)).toEqual(TOKEN.match(/.{8}/g));
    expect(argsOf(bridge.invoke, 'network_shared_token_get')).toEqual([{ sessionToken: 'sess-7' }]);
  });

  it.each([
    ['an operator on a server station', server, false],
    ['an administrator on a client station', client, true],
    ['an administrator on a station never set up', fresh, true],
  ])('is not shown to %s, nor read', async (_, settings, isAdmin) => {
    station(settings);
    await renderPanel({ isAdmin });

    expect(shownToken()).toBeNull();
    expect(panel().queryByRole('button', { name: fr.settingsNetworkTokenNew })).toBeNull();
    expect(calledNames(bridge.invoke)).not.toContain('network_shared_token_get');
  });

  it('says so when the server has no token yet', async () => {
    station(server, { network_shared_token_get: null });
    await renderPanel({ isAdmin: true });
    expect(shownToken()).toBeNull();
    expect(panel().getByText(fr.settingsNetworkTokenNone)).toBeTruthy();
  });

  it("shows the getter's refusal in the error line", async () => {
    station(server, { network_shared_token_get: { reject: 'Action reservee aux administrateurs.' } });
    await renderPanel({ isAdmin: true });
    expect(shownToken()).toBeNull();
    expect(lines()).toEqual(['Action reservee aux administrateurs.', null]);
  });

  it('copies the token, without its blanks, to the clipboard', async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText } });
    station(server);
    await renderPanel({ isAdmin: true });
    await press(fr.settingsNetworkTokenCopy);

    expect(writeText.mock.calls).toEqual([[TOKEN]]);
    expect(lines()).toEqual([null, 'Jeton copié.']);
    vi.unstubAllGlobals();
  });

  it('says when neither clipboard works', async () => {
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText: vi.fn(async () => Promise.reject(new Error('denied'))) } });
    const execCommand = vi.fn(() => false);
    const before = document.execCommand;
    document.execCommand = execCommand;
    station(server);
    await renderPanel({ isAdmin: true });
    await press(fr.settingsNetworkTokenCopy);

    expect(execCommand.mock.calls).toEqual([['copy']]);
    expect(lines()).toEqual([fr.settingsNetworkTokenCopyFailed, null]);
    document.execCommand = before;
    vi.unstubAllGlobals();
  });

  it('draws a new token only once confirmed, sending the stored settings back', async () => {
    station(server);
    await renderPanel({ isAdmin: true });
    type(fr.settingsNetworkPostLabel, 'Pas enregistré');

    await press(fr.settingsNetworkTokenNew);
    const confirm = screen.getByRole('dialog', { name: fr.settingsNetworkTokenNewTitle });
    expect(within(confirm).getByText(fr.settingsNetworkTokenNewMessage)).toBeTruthy();
    fireEvent.click(within(confirm).getAllByRole('button', { name: fr.frameCancel })[1]!);
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(saves()).toEqual([]);

    await press(fr.settingsNetworkTokenNew);
    fireEvent.click(screen.getByRole('button', { name: fr.settingsNetworkTokenNewConfirm }));
    await settle();

    expect(saves()).toEqual([
      { mode: 'server', serverHost: '10.0.0.7', serverPort: 9900, postNumber: 1, postLabel: 'Caisse', newSharedToken: true },
    ]);
    expect([...(shownToken()?.children ?? [])].map((g) => g.textContent).join('')).toBe(NEW_TOKEN);
    expect(lines()).toEqual([null, fr.settingsNetworkTokenNewDone]);
  });

  it('edits the station count within 1..255, and the station number follows it', async () => {
    station(server);
    await renderPanel({ isAdmin: true });
    expect([field(fr.settingsNetworkStationCount).value, field(fr.settingsNetworkShopName).value]).toEqual(['4', 'Atelier Nour']);

    type(fr.settingsNetworkStationCount, '300');
    expect(field(fr.settingsNetworkStationCount).value).toBe('255');
    type(fr.settingsNetworkStationCount, '6');
    type(fr.settingsNetworkPostNumber, '9');
    expect(field(fr.settingsNetworkPostNumber).value).toBe('6');
    type(fr.settingsNetworkShopName, '  ');
    await press(fr.settingsNetworkSave);

    expect(saves()).toEqual([
      { mode: 'server', serverHost: '10.0.0.7', serverPort: 9900, postNumber: 6, postLabel: 'Caisse', stationCount: 6, shopName: '' },
    ]);
  });
});
