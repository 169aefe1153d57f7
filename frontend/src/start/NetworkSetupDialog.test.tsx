import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NetworkSettingsDto } from '../commands';
import { clientStation } from '../commands/testing';
import { type Answers, answer, argsOf, calledKeys, invoke, pending } from './fakeBackEnd';
import { StartPage } from './StartPage';

vi.mock('../ipc', async () => ({ invoke: (await import('./fakeBackEnd')).invoke }));

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  invoke.mockReset();
});

const settle = () => act(async () => {});
const dialog = () => screen.getByRole('dialog', { name: 'Configuration multi-postes' });
const inDialog = () => within(dialog());
const field = (label: RegExp) => inDialog().getByLabelText<HTMLInputElement>(label);
const press = async (name: string) => {
  fireEvent.click(inDialog().getByRole('button', { name }));
  await settle();
};
const lines = () => [
  inDialog().queryByRole('alert')?.textContent ?? null,
  inDialog().queryByRole('status')?.textContent ?? null,
];
const type = (label: RegExp, value: string) => fireEvent.change(field(label), { target: { value } });

const freshStation: Answers = {
  network_setup_required: () => true,
  network_get_local_ip: () => '10.0.0.7',
  network_settings_get: () => ({
    mode: 'standalone',
    serverHost: '',
    serverPort: 9842,
    postNumber: 1,
    postLabel: '',
    configured: false,
  }),
  network_station_info_get: () => ({ stationCount: 1, shopName: null, hasSharedToken: false }),
  network_settings_save: ({ payload }) => ({
    mode: payload.mode,
    serverHost: payload.serverHost,
    serverPort: payload.serverPort,
    postNumber: payload.postNumber,
    postLabel: payload.postLabel,
    configured: true,
  }),
  open_dashboard_window: () => null,
  'plugin:window|close': () => null,
};
const healthy = (postCount: number, shopName: string | null = null) => () => ({ ok: true, shopName, postCount, serverIp: null });

async function openSetup(answers: Answers = {}) {
  answer({ ...freshStation, ...answers });
  render(<StartPage />);
  await settle();
  return dialog();
}

describe('opening the network set-up', () => {
  it('starts as a server on port 9842, station 1, with its own address shown', async () => {
    await openSetup();

    expect(inDialog().getByRole('button', { name: 'Poste serveur (base de données)' }).getAttribute('aria-pressed')).toBe('true');
    expect(inDialog().getByRole('button', { name: 'Poste client' }).getAttribute('aria-pressed')).toBe('false');
    expect([field(/Port réseau/).value, field(/Numéro de poste/).value, field(/Nom du poste/).value]).toEqual(['9842', '1', '']);
    expect(inDialog().getByText(/Les autres postes se connecteront à/).textContent).toBe(
      'Les autres postes se connecteront à : 10.0.0.7:9842',
    );
    expect(inDialog().getByText(/Choisissez le rôle de ce PC/).querySelector('strong')?.textContent).toBe('2');
    expect(inDialog().queryByLabelText(/IP du poste serveur/)).toBeNull();
    expect(inDialog().queryByRole('button', { name: 'Tester la connexion' })).toBeNull();
    expect(lines()).toEqual([null, null]);
    expect(calledKeys().slice(1).sort()).toEqual(['network_get_local_ip', 'network_settings_get', 'network_station_info_get']);
  });

  it('takes over stored settings that were configured', async () => {
    await openSetup({
      network_settings_get: () => ({
        mode: 'client',
        serverHost: '192.168.1.10',
        serverPort: 0,
        postNumber: 0,
        postLabel: 'Caisse',
        configured: true,
      }),
    });

    expect(inDialog().getByRole('button', { name: 'Poste client' }).getAttribute('aria-pressed')).toBe('true');
    expect([field(/IP du poste serveur/).value, field(/Port réseau/).value, field(/Numéro de poste/).value]).toEqual([
      '192.168.1.10',
      '9842',
      '1',
    ]);
    expect(field(/Nom du poste/).value).toBe('Caisse');
  });

  it('keeps its first values, silently, when the requests fail', async () => {
    await openSetup({
      network_get_local_ip: () => Promise.reject('no network'),
      network_settings_get: () => Promise.reject('load network_settings: locked'),
      network_station_info_get: () => Promise.reject('Unable to open auth DB'),
    });

    expect(field(/Port réseau/).value).toBe('9842');
    expect(inDialog().getByText('Numéro de poste (1–2)')).toBeTruthy();
    expect(inDialog().queryByText(/Les autres postes/)).toBeNull();
    expect(lines()).toEqual([null, null]);
  });

  it.each([
    [1, '2'],
    [2, '2'],
    [4, '4'],
    [255, '255'],
  ])("offers stations 1 to max(2, the station's count %i)", async (stationCount, limit) => {
    await openSetup({ network_station_info_get: () => ({ stationCount, shopName: null, hasSharedToken: true }) });

    expect(inDialog().getByText(/Choisissez le rôle de ce PC/).querySelector('strong')?.textContent).toBe(limit);
    expect(field(/Numéro de poste/).getAttribute('max')).toBe(limit);
    expect(inDialog().getByText(`Numéro de poste (1–${limit})`)).toBeTruthy();
  });
});

describe('the fields', () => {
  it.each([
    ['', '9842'],
    ['0', '9842'],
    ['80', '80'],
    ['70000', '70000'],
  ])('port %j becomes %s', async (typed, port) => {
    await openSetup();
    type(/Port réseau/, typed);
    expect(field(/Port réseau/).value).toBe(port);
  });

  it.each([
    ['', '1'],
    ['0', '1'],
    ['2', '2'],
    ['9', '2'],
  ])('station number %j becomes %s under a limit of 2', async (typed, number) => {
    await openSetup();
    type(/Numéro de poste/, typed);
    expect(field(/Numéro de poste/).value).toBe(number);
  });

  it('clamps to the station count: 9 under a count of 4 gives 4', async () => {
    await openSetup({ network_station_info_get: () => ({ stationCount: 4, shopName: null, hasSharedToken: false }) });
    type(/Numéro de poste/, '9');
    expect(field(/Numéro de poste/).value).toBe('4');
  });

  it('shows the port it will announce as the port changes', async () => {
    await openSetup();
    type(/Port réseau/, '9900');
    expect(inDialog().getByText(/Les autres postes/).textContent).toBe('Les autres postes se connecteront à : 10.0.0.7:9900');
  });
});

describe('the connection test', () => {
  it.each([
    ['a server with a name', () => ({ ok: true, shopName: 'Atelier Nour', postCount: 3, serverIp: null }), [null, 'Connexion OK — Atelier Nour (3 postes max)']],
    ['a server without a name', () => ({ ok: true, shopName: null, postCount: 4, serverIp: null }), [null, 'Connexion OK — magasin (4 postes max)']],
    ['a server that says no', () => ({ ok: false, shopName: null, postCount: 0, serverIp: null }), [null, 'Serveur injoignable.']],
    ['a failure text', () => Promise.reject('Connexion au serveur impossible: refused'), ['Connexion au serveur impossible: refused', null]],
    ['a failure without text', () => Promise.reject({}), ['Erreur réseau', null]],
  ])('with %s shows its line', async (_, reply, shown) => {
    await openSetup({ network_test_connection: reply });
    await press('Poste client');
    type(/IP du poste serveur/, ' 127.0.0.1 ');
    type(/Port réseau/, '9900');
    await press('Tester la connexion');

    expect(lines()).toEqual(shown);
    expect(argsOf('network_test_connection')).toEqual([{ serverHost: '127.0.0.1', serverPort: 9900 }]);
  });

  it.each(['Tester la connexion', 'Valider et continuer'])(
    'asks for the address and calls nothing when %s is pressed without one',
    async (button) => {
      await openSetup();
      await press('Poste client');
      type(/IP du poste serveur/, '   ');
      await press(button);

      expect(lines()).toEqual(['Entrez l’adresse IP du poste serveur.', null]);
      expect(calledKeys()).not.toContain('network_test_connection');
      expect(calledKeys()).not.toContain('network_settings_save');
    },
  );
});

describe("a client's token", () => {
  const asClient = async (answers: Answers = {}) => {
    await openSetup({ network_test_connection: healthy(3, 'Atelier Nour'), ...answers });
    await press('Poste client');
    type(/IP du poste serveur/, '192.168.1.10');
  };

  it('is a left-to-right field with a grouped 64-digit placeholder, for a client only', async () => {
    await openSetup();
    expect(inDialog().queryByLabelText(/Jeton réseau/)).toBeNull();
    await press('Poste client');

    const token = field(/Jeton réseau du poste serveur/);
    expect(token.getAttribute('dir')).toBe('ltr');
    const groups = (token.getAttribute('placeholder') ?? '').split(' ');
    expect(groups.map((g) => /^[0-9a-f]{8}$/.test(g))).toEqual(Array(8).fill(true));
  });

  it.each([
    ['typed with blanks and capitals', ' 3F9A 1C7E ', { sharedToken: ' 3F9A 1C7E ' }],
    ['left empty', '', {}],
    ['made of blanks', '   ', {}],
  ])('%s: the test and the save send %j', async (_, typed, sent) => {
    await asClient();
    type(/Jeton réseau/, typed);
    await press('Tester la connexion');
    await press('Valider et continuer');

    expect(argsOf('network_test_connection')).toEqual([
      { serverHost: '192.168.1.10', serverPort: 9842, ...sent },
      { serverHost: '192.168.1.10', serverPort: 9842, ...sent },
    ]);
    expect(argsOf('network_settings_save')).toEqual([
      {
        payload: {
          mode: 'client',
          serverHost: '192.168.1.10',
          serverPort: 9842,
          postNumber: 1,
          postLabel: '',
          ...sent,
          stationCount: 3,
          shopName: 'Atelier Nour',
        },
      },
    ]);
  });

  it("takes the station count but no shop name from a server that has none", async () => {
    await asClient({ network_test_connection: healthy(6) });
    await press('Valider et continuer');
    const [saved] = argsOf('network_settings_save');
    expect(saved?.payload.stationCount).toBe(6);
    expect(saved?.payload).not.toHaveProperty('shopName');
  });

  it("offers the server's station count once the server answered", async () => {
    await asClient({ network_test_connection: healthy(5) });
    type(/Numéro de poste/, '5');
    expect(field(/Numéro de poste/).value).toBe('2');
    await press('Tester la connexion');

    expect(inDialog().getByText('Numéro de poste (1–5)')).toBeTruthy();
    type(/Numéro de poste/, '5');
    expect(field(/Numéro de poste/).value).toBe('5');
  });

  it('is not sent by a server, even when one was typed before switching', async () => {
    await openSetup();
    await press('Poste client');
    type(/Jeton réseau/, 'ab'.repeat(32));
    await press('Poste serveur (base de données)');
    await press('Valider et continuer');

    expect(argsOf('network_settings_save')).toEqual([
      { payload: { mode: 'server', serverHost: '10.0.0.7', serverPort: 9842, postNumber: 1, postLabel: '' } },
    ]);
    expect(calledKeys()).not.toContain('network_test_connection');
  });

  it("shows the back end's refusal of a token unchanged and saves nothing", async () => {
    await asClient({
      network_test_connection: () => Promise.reject('Jeton réseau invalide : 64 caractères hexadécimaux attendus.'),
    });
    type(/Jeton réseau/, 'xyz');
    await press('Valider et continuer');

    expect(lines()).toEqual(['Jeton réseau invalide : 64 caractères hexadécimaux attendus.', null]);
    expect(calledKeys()).not.toContain('network_settings_save');
  });
});

describe('the title bar while the dialog is open', () => {
  it('closes the window, switches the language and the theme', async () => {
    await openSetup();
    const bar = screen.getByRole('banner');
    expect(dialog().contains(bar)).toBe(false);

    fireEvent.change(within(bar).getByRole('combobox', { name: 'Language' }), { target: { value: 'fr' } });
    fireEvent.click(within(bar).getByRole('button', { name: 'Activer le mode clair' }));
    fireEvent.click(within(bar).getByRole('button', { name: 'Fermer' }));
    await settle();

    expect(document.documentElement.lang).toBe('fr');
    expect(document.querySelector('.start-page')?.classList.contains('start-page--light')).toBe(true);
    expect(calledKeys().at(-1)).toBe('plugin:window|close');
    expect(dialog()).toBeTruthy();
  });
});

describe('validation', () => {
  it('saves a server with its own address, closes and opens the dashboard', async () => {
    await openSetup();
    type(/Nom du poste/, ' Atelier ');
    await press('Valider et continuer');

    expect(argsOf('network_settings_save')).toEqual([
      { payload: { mode: 'server', serverHost: '10.0.0.7', serverPort: 9842, postNumber: 1, postLabel: 'Atelier' } },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(calledKeys().at(-1)).toBe('open_dashboard_window');
  });

  it('saves a server whose address is unknown with an empty one', async () => {
    await openSetup({ network_get_local_ip: () => null });
    await press('Valider et continuer');
    expect(argsOf('network_settings_save')).toEqual([
      { payload: { mode: 'server', serverHost: '', serverPort: 9842, postNumber: 1, postLabel: '' } },
    ]);
  });

  it('tests a client first and saves it with the trimmed address', async () => {
    await openSetup({ network_test_connection: () => ({ ok: true, shopName: null, postCount: 2, serverIp: null }) });
    await press('Poste client');
    type(/IP du poste serveur/, ' 127.0.0.1 ');
    type(/Numéro de poste/, '2');
    await press('Valider et continuer');

    expect(calledKeys().slice(4)).toEqual(['network_test_connection', 'network_settings_save', 'open_dashboard_window']);
    expect(argsOf('network_settings_save')).toEqual([
      { payload: { mode: 'client', serverHost: '127.0.0.1', serverPort: 9842, postNumber: 2, postLabel: '', stationCount: 2 } },
    ]);
  });

  it('saves nothing for a client whose server does not answer', async () => {
    await openSetup({ network_test_connection: () => ({ ok: false, shopName: null, postCount: 0, serverIp: null }) });
    await press('Poste client');
    type(/IP du poste serveur/, '127.0.0.1');
    await press('Valider et continuer');

    expect(lines()).toEqual(['Serveur injoignable. Vérifiez l’IP, le port et que le poste serveur est ouvert.', null]);
    expect(calledKeys()).not.toContain('network_settings_save');
  });

  it.each([
    ['the back end refuses', () => Promise.reject('Numéro de poste invalide (1 à 1).'), 'Numéro de poste invalide (1 à 1).'],
    ['the command is missing', undefined, 'Command network_settings_save not found'],
    ['a failure has no text', () => Promise.reject(42), 'Erreur'],
  ])('stays open with its values when %s', async (_, save, shown) => {
    const { network_settings_save: _saved, ...rest } = freshStation;
    answer(save === undefined ? rest : { ...rest, network_settings_save: save });
    render(<StartPage />);
    await settle();
    type(/Nom du poste/, 'Caisse');
    await press('Valider et continuer');

    expect(lines()).toEqual([shown, null]);
    expect(field(/Nom du poste/).value).toBe('Caisse');
    expect(calledKeys()).not.toContain('open_dashboard_window');
    expect(inDialog().getByRole('button', { name: 'Valider et continuer' }).hasAttribute('disabled')).toBe(false);
  });

  it('is busy while saving: both buttons disabled, the main one reading "Enregistrement…"', async () => {
    const saving = pending<NetworkSettingsDto>();
    await openSetup({
      network_test_connection: () => ({ ok: true, shopName: null, postCount: 2, serverIp: null }),
      network_settings_save: () => saving.promise,
    });
    await press('Poste client');
    type(/IP du poste serveur/, '127.0.0.1');
    await press('Valider et continuer');

    const buttons = inDialog().getAllByRole('button').slice(2);
    expect(buttons.map((b) => [b.textContent, b.hasAttribute('disabled')])).toEqual([
      ['Tester la connexion', true],
      ['Enregistrement…', true],
    ]);
    fireEvent.click(buttons[1]!);
    await act(async () => saving.resolve({ ...clientStation, serverHost: '127.0.0.1' }));
    expect(argsOf('network_settings_save')).toHaveLength(1);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows nothing when the dashboard then fails to open', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await openSetup({ open_dashboard_window: () => Promise.reject('Unable to open dashboard window: gone') });
    await press('Valider et continuer');

    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(errors).toHaveBeenCalled();
  });
});
