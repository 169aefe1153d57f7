import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NetworkSettingsDto } from './records';

const bridge = await vi.hoisted(async () => (await import('./testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { clientStation, fakeBackend, malformed, notFound, sentCalls, settle, standaloneStation } = await import('./testing');

/** A fresh copy of the call layer: an empty mode cache and no token in memory. */
async function loadLayer() {
  vi.resetModules();
  return import('./callCommand');
}

const modeReads = () => bridge.invoke.mock.calls.filter(([cmd]) => cmd === 'network_settings_get').length;

const UNRESOLVED = (detail: string) =>
  `Mode réseau du poste indéterminé (${detail}). Vérifiez la configuration réseau avant de continuer : ` +
  'écrire sur le mauvais poste ferait perdre les données saisies.';

beforeEach(() => {
  bridge.invoke.mockReset();
  bridge.listen.mockReset();
  window.sessionStorage.clear();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('station mode', () => {
  it.each<[string, NetworkSettingsDto | null, 'client' | 'local']>([
    ['a configured client', clientStation, 'client'],
    ['a client that was never configured', { ...clientStation, configured: false }, 'local'],
    ['a server', { ...standaloneStation, mode: 'server' }, 'local'],
    ['a standalone station', standaloneStation, 'local'],
    ['a mode spelled otherwise', { ...clientStation, mode: 'Client' }, 'local'],
    ['no settings at all', null, 'local'],
  ])('of %s is %s', async (_, settings, mode) => {
    fakeBackend(bridge.invoke, { settings: malformed('network_settings_get', settings) });
    const layer = await loadLayer();

    await expect(layer.resolveStationMode()).resolves.toBe(mode);
    await expect(layer.isClientStation()).resolves.toBe(mode === 'client');
    expect(modeReads()).toBe(1);
  });

  it('is read once per page and kept for every later call', async () => {
    fakeBackend(bridge.invoke);
    const layer = await loadLayer();

    await layer.callCommand('dashboard_rollups_load');
    await layer.callCommand('repair_delete', { id: 3 });
    await layer.isClientStation();
    expect(modeReads()).toBe(1);
    expect(bridge.invoke.mock.calls[0]).toEqual(['network_settings_get', {}]);
  });

  it('gives up after three failed reads 200, 400 and 600 ms apart and sends nothing', async () => {
    vi.useFakeTimers();
    fakeBackend(bridge.invoke, { settings: { reject: notFound('network_settings_get') } });
    const layer = await loadLayer();

    const call = layer.callCommand('repair_delete', { id: 3 });
    const outcome = call.then(
      () => 'resolved',
      (failure: unknown) => failure,
    );
    const readsAt = async (ms: number) => {
      await vi.advanceTimersByTimeAsync(ms);
      return modeReads();
    };
    expect(await readsAt(0)).toBe(1);
    expect(await readsAt(199)).toBe(1);
    expect(await readsAt(1)).toBe(2);
    expect(await readsAt(399)).toBe(2);
    expect(await readsAt(1)).toBe(3);
    await vi.advanceTimersByTimeAsync(599);
    let settled = false;
    void outcome.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);

    const failure = await outcome;
    expect(failure).toBeInstanceOf(Error);
    expect(failure instanceof Error ? failure.message : failure).toBe(UNRESOLVED('Command network_settings_get not found'));
    expect(sentCalls(bridge.invoke)).toEqual([]);
    const asked = layer.isClientStation().catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(1200);
    expect(await asked).toEqual(new Error(UNRESOLVED('Command network_settings_get not found')));
  });

  it('is read again from the start by the next call after a failed resolution', async () => {
    vi.useFakeTimers();
    fakeBackend(bridge.invoke, { settings: { reject: 'Bridge request failed: Failed to fetch' } });
    const layer = await loadLayer();

    const first = layer.resolveStationMode().catch((failure: unknown) => failure);
    await vi.advanceTimersByTimeAsync(1200);
    expect(await first).toEqual(new Error(UNRESOLVED('Bridge request failed: Failed to fetch')));
    expect(modeReads()).toBe(3);

    fakeBackend(bridge.invoke, { settings: clientStation });
    await expect(layer.resolveStationMode()).resolves.toBe('client');
    expect(modeReads()).toBe(4);
  });

  it('keeps the mode of a read that succeeds after a failure', async () => {
    vi.useFakeTimers();
    bridge.invoke.mockRejectedValueOnce('busy').mockResolvedValue(clientStation);
    const layer = await loadLayer();

    const mode = layer.resolveStationMode();
    await vi.advanceTimersByTimeAsync(200);
    await expect(mode).resolves.toBe('client');
    await expect(layer.resolveStationMode()).resolves.toBe('client');
    expect(modeReads()).toBe(2);
  });

  it('is read again after a reset and after "network-settings-changed"', async () => {
    fakeBackend(bridge.invoke, { settings: standaloneStation });
    let announce: () => void = () => {};
    bridge.listen.mockImplementation(async (event, handler) => {
      if (event === 'network-settings-changed') announce = () => handler({ event, payload: null });
      return () => {};
    });
    const layer = await loadLayer();
    await layer.followNetworkSettings();

    await expect(layer.resolveStationMode()).resolves.toBe('local');
    layer.resetStationMode();
    fakeBackend(bridge.invoke, { settings: clientStation });
    await expect(layer.resolveStationMode()).resolves.toBe('client');
    fakeBackend(bridge.invoke, { settings: standaloneStation });
    announce();
    await expect(layer.resolveStationMode()).resolves.toBe('local');
    expect(modeReads()).toBe(3);
  });

  it('does not keep a mode read before a reset that happened while it was read', async () => {
    let answerRead: (settings: NetworkSettingsDto) => void = () => {};
    bridge.invoke.mockImplementationOnce(() => new Promise((resolve) => (answerRead = resolve)));
    const layer = await loadLayer();

    const stale = layer.resolveStationMode();
    await settle();
    layer.resetStationMode();
    answerRead(standaloneStation);
    await expect(stale).resolves.toBe('local');

    fakeBackend(bridge.invoke, { settings: clientStation });
    await expect(layer.resolveStationMode()).resolves.toBe('client');
    expect(modeReads()).toBe(2);
  });
});

describe('callCommand', () => {
  it.each([
    ['with arguments', { id: 7 }, { id: 7 }],
    ['without arguments', undefined, {}],
  ])('on a standalone station invokes the command itself %s', async (_, args, sent) => {
    fakeBackend(bridge.invoke, { otherwise: { ok: true } });
    const layer = await loadLayer();

    const reply = args === undefined ? layer.callCommand('cash_register_get') : layer.callCommand('repair_delete', args);
    await expect(reply).resolves.toEqual({ ok: true });
    expect(sentCalls(bridge.invoke)).toEqual([[args === undefined ? 'cash_register_get' : 'repair_delete', sent]]);
  });

  it.each([
    ['with arguments', { id: 7 }, { id: 7 }],
    ['without arguments', undefined, {}],
  ])('on a client station forwards the call %s with the session token', async (_, args, sent) => {
    const serverReply = { repairStatTotal: 4 };
    fakeBackend(bridge.invoke, { settings: clientStation, replies: { lan_client_invoke: serverReply } });
    const layer = await loadLayer();
    layer.setLanSessionToken('  f00d  ');

    const cmd = args === undefined ? 'cash_register_get' : 'repair_delete';
    const reply = args === undefined ? layer.callCommand('cash_register_get') : layer.callCommand('repair_delete', args);
    await expect(reply).resolves.toBe(serverReply);
    expect(sentCalls(bridge.invoke)).toEqual([['lan_client_invoke', { cmd, args: sent, session: 'f00d' }]]);
  });

  it('forwards with an empty session when no operator is logged in', async () => {
    fakeBackend(bridge.invoke, { settings: clientStation });
    const layer = await loadLayer();

    await layer.callCommand('repair_list_page', { filters: { search: 'iPhone' }, page: 2, pageSize: 25 });
    expect(sentCalls(bridge.invoke)).toEqual([
      [
        'lan_client_invoke',
        { cmd: 'repair_list_page', args: { filters: { search: 'iPhone' }, page: 2, pageSize: 25 }, session: '' },
      ],
    ]);
  });

  it.each([
    ['a local command', 'Command repair_delete not found'],
    ['a local command', 'invalid args `id` for command `repair_delete`: expected a number'],
    ['a forwarded command', 'Commande non autorisée en mode client: repair_delete'],
    ['a forwarded command', 'Suppression non autorisée à distance : effectuez-la sur le poste serveur.'],
  ])('passes the failure of %s on unchanged: %s', async (kind, message) => {
    const settings = kind === 'a local command' ? standaloneStation : clientStation;
    fakeBackend(bridge.invoke, { settings, otherwise: { reject: message } });
    const layer = await loadLayer();

    const failure = await layer.callCommand('repair_delete', { id: 1 }).catch((e: unknown) => e);
    expect(failure).toBe(message);
  });

  it('lets a client station call the station-bound commands only in its own back end', async () => {
    fakeBackend(bridge.invoke, { settings: clientStation, otherwise: true });
    const layer = await loadLayer();

    await expect(layer.invokeLocal('network_setup_required')).resolves.toBe(true);
    await layer.invokeLocal('read_file_base64', { path: '/tmp/bon.pdf' });
    expect(bridge.invoke.mock.calls).toEqual([
      ['network_setup_required', {}],
      ['read_file_base64', { path: '/tmp/bon.pdf' }],
    ]);
  });
});

describe('LAN session token', () => {
  const stored = () => window.sessionStorage.getItem('tolvaneLanSession');

  it.each([
    ['a token', 'abc123', 'abc123', 'abc123'],
    ['a token with blanks around it', '  abc123\n', 'abc123', 'abc123'],
    ['a blank text', '   ', '', null],
    ['null', null, '', null],
  ])('holds %s trimmed, and nothing for a blank one', async (_, token, held, inStorage) => {
    const layer = await loadLayer();
    layer.setLanSessionToken('previous');

    layer.setLanSessionToken(token);
    expect(layer.getLanSessionToken()).toBe(held);
    expect(stored()).toBe(inStorage);
  });

  it("survives a reload of the window through the window's session storage", async () => {
    (await loadLayer()).setLanSessionToken('feedbeef');
    const reloaded = await loadLayer();

    expect(reloaded.getLanSessionToken()).toBe('feedbeef');
    window.sessionStorage.setItem('tolvaneLanSession', ' other ');
    expect(reloaded.getLanSessionToken()).toBe('feedbeef');
    expect((await loadLayer()).getLanSessionToken()).toBe('other');
  });

  it('reads a blank stored entry as no token', async () => {
    window.sessionStorage.setItem('tolvaneLanSession', '  ');
    expect((await loadLayer()).getLanSessionToken()).toBe('');
  });

  it('keeps the token in memory when the session storage refuses it', async () => {
    const layer = await loadLayer();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    const getItem = vi.spyOn(Storage.prototype, 'getItem');

    layer.setLanSessionToken('abc');
    expect(layer.getLanSessionToken()).toBe('abc');
    expect(getItem).not.toHaveBeenCalled();
  });

  it('counts an unreadable session storage as no token', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect((await loadLayer()).getLanSessionToken()).toBe('');
  });
});
