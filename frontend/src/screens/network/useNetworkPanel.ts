// The state of the settings network panel and its calls, all on this station itself.
import { useEffect, useRef, useState } from 'react';
import {
  getLanSessionToken,
  type NetworkHealthResponse,
  type NetworkSettingsDto,
  type NetworkSettingsSavePayload,
  type NetworkStationInfoDto,
  networkGetLocalIp,
  networkSettingsGet,
  networkSettingsSave,
  networkSharedTokenGet,
  networkStationInfoGet,
  networkTestConnection,
} from '../../commands';
import type { DashboardStrings } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { stationFromField, typedToken } from '../../start/networkSetup';
import {
  initialPanelForm,
  newTokenPayload,
  type PanelForm,
  panelFixedTexts as fixed,
  panelFormFromSettings,
  panelSavePayload,
  panelStationLimit,
  stationCountFromField,
  testLine,
} from './networkPanel';
import { useExclusiveRun } from '../../shared/useExclusiveRun';

export interface NetworkPanelOptions {
  strings: DashboardStrings;
  /** True while the settings section is shown on its general tab: each rise reloads. */
  active: boolean;
  isAdmin: boolean;
}

/** Copies a text to the clipboard; false when neither way of the web view works. */
export async function copyToClipboard(text: string): Promise<boolean> {
  try {
    if (typeof navigator.clipboard?.writeText === 'function') {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // The asynchronous clipboard may be refused outside a secure page: try the older way.
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  try {
    area.select();
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}

export function useNetworkPanel({ strings, active, isAdmin }: NetworkPanelOptions) {
  const [loaded, setLoaded] = useState<NetworkSettingsDto | null>(null);
  const [info, setInfo] = useState<NetworkStationInfoDto | null>(null);
  const [form, setForm] = useState<PanelForm>(initialPanelForm);
  const [localIp, setLocalIp] = useState<string | null>(null);
  /** The server's token, for its administrator; undefined while not read. */
  const [token, setToken] = useState<string | null | undefined>(undefined);
  const [health, setHealth] = useState<NetworkHealthResponse | null>(null);
  const { busy, exclusive } = useExclusiveRun();
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const [confirmingNewToken, setConfirmingNewToken] = useState(false);
  // Each load counts; a late answer of an older one is dropped.
  const generation = useRef(0);

  const serverStation = loaded?.mode === 'server';
  const editsCount = isAdmin && form.mode === 'server';
  const limit = panelStationLimit({ form, editsCount, storedCount: info?.stationCount ?? null, health });
  const fail = (failure: unknown) => setError(failureText(failure, strings.settingsNetworkUnavailable));

  /** The station values and, for the administrator of a server, its token. */
  const readStationValues = async (settings: NetworkSettingsDto, own: number) => {
    try {
      const values = await networkStationInfoGet();
      if (own !== generation.current) return;
      setInfo(values ?? null);
      setForm((current) => ({
        ...current,
        stationCount: panelFormFromSettings(settings, values ?? null).stationCount,
        shopName: values?.shopName ?? '',
      }));
    } catch (failure) {
      if (own === generation.current) fail(failure);
    }
    if (!isAdmin || settings.mode !== 'server') {
      setToken(undefined);
      return;
    }
    try {
      const value = await networkSharedTokenGet(getLanSessionToken());
      if (own === generation.current) setToken(value);
    } catch (failure) {
      if (own === generation.current) fail(failure);
    }
  };


  const load = async () => {
    const own = ++generation.current;
    setError('');
    setSuccess('');
    setHealth(null);
    try {
      const [settings, ip] = await Promise.all([networkSettingsGet(), networkGetLocalIp()]);
      if (own !== generation.current) return;
      setLoaded(settings);
      setLocalIp(typeof ip === 'string' && ip !== '' ? ip : null);
      setForm(panelFormFromSettings(settings, null));
      await readStationValues(settings, own);
    } catch (failure) {
      if (own === generation.current) fail(failure);
    }
  };

  // Each rise of `active` reloads the form, whatever was typed.
  useEffect(() => {
    if (active) void exclusive(load);
  }, [active]);

  const update = (change: Partial<PanelForm>) => setForm((current) => ({ ...current, ...change }));

  const probe = async (host: string) => {
    const reply = await networkTestConnection(host, form.port, typedToken(form.sharedToken));
    setHealth(reply.ok ? reply : null);
    return reply;
  };

  const test = () =>
    exclusive(async () => {
      setError('');
      setSuccess('');
      const host = form.serverHost.trim();
      if (host === '') {
        setError(fixed.hostRequired);
        return;
      }
      try {
        setSuccess(testLine(await probe(host)));
      } catch (failure) {
        fail(failure);
      }
    });

  /** Saves and takes the result as the loaded settings; then reads the station values again. */
  const store = async (payload: NetworkSettingsSavePayload, done: string) => {
    const saved = await networkSettingsSave(payload);
    const own = ++generation.current;
    setLoaded(saved);
    setForm((current) => ({ ...panelFormFromSettings(saved, null), stationCount: current.stationCount, shopName: current.shopName }));
    setSuccess(done);
    await readStationValues(saved, own);
  };

  const save = () =>
    exclusive(async () => {
      setError('');
      setSuccess('');
      try {
        let reply: NetworkHealthResponse | null = null;
        if (form.mode === 'client') {
          const host = form.serverHost.trim();
          if (host === '') {
            setError(fixed.hostRequired);
            return;
          }
          reply = await probe(host);
          if (!reply.ok) {
            setError(fixed.unreachableOnSave);
            return;
          }
        }
        await store(panelSavePayload({ form, localIp, editsCount, health: reply }), strings.settingsNetworkSaved);
      } catch (failure) {
        fail(failure);
      }
    });

  const drawNewToken = () => {
    setConfirmingNewToken(false);
    if (loaded === null) return;
    void exclusive(async () => {
      setError('');
      setSuccess('');
      try {
        await store(newTokenPayload(loaded, localIp), strings.settingsNetworkTokenNewDone);
      } catch (failure) {
        fail(failure);
      }
    });
  };

  const copyToken = async () => {
    if (typeof token !== 'string') return;
    setError('');
    setSuccess('');
    if (await copyToClipboard(token)) setSuccess(strings.settingsNetworkTokenCopied);
    else setError(strings.settingsNetworkTokenCopyFailed);
  };

  return {
    loaded,
    form,
    localIp,
    limit,
    token,
    health,
    busy,
    error,
    success,
    /** The token is shown to the administrator of a server station, in server mode. */
    showsToken: isAdmin && serverStation && form.mode === 'server',
    editsCount,
    confirmingNewToken,
    refresh: () => void exclusive(load),
    test: () => void test(),
    save: () => void save(),
    copyToken: () => void copyToken(),
    askNewToken: () => setConfirmingNewToken(true),
    cancelNewToken: () => setConfirmingNewToken(false),
    drawNewToken,
    setMode: (mode: PanelForm['mode']) => update({ mode }),
    setServerHost: (serverHost: string) => update({ serverHost }),
    setSharedToken: (sharedToken: string) => update({ sharedToken }),
    setPostNumberText: (text: string) => update({ postNumber: stationFromField(text, limit) }),
    setPostLabel: (postLabel: string) => update({ postLabel }),
    setStationCountText: (text: string) => update({ stationCount: stationCountFromField(text) }),
    setShopName: (shopName: string) => update({ shopName }),
  };
}

export type NetworkPanelState = ReturnType<typeof useNetworkPanel>;
