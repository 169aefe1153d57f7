import { useEffect, useState } from 'react';
import {
  type NetworkHealthResponse,
  networkGetLocalIp,
  networkSettingsGet,
  networkSettingsSave,
  networkStationInfoGet,
  networkTestConnection,
} from '../commands';
import { failureText } from '../shared/failureText';
import {
  connectionOkText,
  formFromSettings,
  initialSetupForm,
  portFromField,
  type SetupForm,
  type SetupMode,
  savePayload,
  stationFromField,
  stationLimit,
  typedToken,
} from './networkSetup';
import { networkSetupTexts as texts } from './networkSetupTexts';
import { useExclusiveRun } from '../shared/useExclusiveRun';

export interface NetworkSetup {
  form: SetupForm;
  localIp: string | null;
  /** The highest station number offered (and stated in the lead line). */
  limit: number;
  busy: boolean;
  error: string;
  success: string;
  setMode(mode: SetupMode): void;
  setServerHost(text: string): void;
  setSharedToken(text: string): void;
  setPortText(text: string): void;
  setStationText(text: string): void;
  setPostLabel(text: string): void;
  testConnection(): Promise<void>;
  submit(): Promise<void>;
}

/**
 * The network set-up form: loaded from the back end when it opens, tested and saved on
 * demand; `onSaved` runs once the settings are stored. The station count comes from the
 * station's own values, and for a client from its server's last good health reply.
 */
export function useNetworkSetup(onSaved: () => void): NetworkSetup {
  const [form, setForm] = useState<SetupForm>(initialSetupForm);
  const [localIp, setLocalIp] = useState<string | null>(null);
  const [stationCount, setStationCount] = useState<number | null>(null);
  const [health, setHealth] = useState<NetworkHealthResponse | null>(null);
  const { busy, exclusive } = useExclusiveRun();
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  // A second press before the buttons are disabled does nothing.

  useEffect(() => {
    let open = true;
    networkGetLocalIp().then(
      (ip) => {
        if (open) setLocalIp(typeof ip === 'string' && ip !== '' ? ip : null);
      },
      () => {},
    );
    networkSettingsGet().then(
      (settings) => {
        if (open && settings?.configured === true) setForm(formFromSettings(settings));
      },
      () => {},
    );
    networkStationInfoGet().then(
      (info) => {
        if (open && typeof info?.stationCount === 'number') setStationCount(info.stationCount);
      },
      () => {},
    );
    return () => {
      open = false;
    };
  }, []);

  const client = form.mode === 'client';
  const limit = stationLimit(client && health !== null ? health.postCount : stationCount);

  const update = (change: Partial<SetupForm>) => setForm((current) => ({ ...current, ...change }));


  const clearLines = () => {
    setError('');
    setSuccess('');
  };

  /** The server's health reply for the typed address, port and token. */
  const probe = async (host: string) => {
    const reply = await networkTestConnection(host, form.port, typedToken(form.sharedToken));
    if (reply.ok) setHealth(reply);
    return reply;
  };

  const testConnection = async () => {
    if (!client) return;
    const host = form.serverHost.trim();
    if (host === '') {
      setError(texts.hostRequired);
      return;
    }
    await exclusive(async () => {
      clearLines();
      try {
        const reply = await probe(host);
        setSuccess(reply.ok ? connectionOkText(reply) : texts.unreachable);
      } catch (failure) {
        setError(failureText(failure, texts.networkError));
      }
    });
  };

  const submit = () =>
    exclusive(async () => {
      clearLines();
      try {
        let reply: NetworkHealthResponse | null = null;
        if (client) {
          const host = form.serverHost.trim();
          if (host === '') {
            setError(texts.hostRequired);
            return;
          }
          reply = await probe(host);
          if (!reply.ok) {
            setError(texts.unreachableOnSave);
            return;
          }
          setSuccess(connectionOkText(reply));
        }
        await networkSettingsSave(savePayload(form, localIp, reply));
      } catch (failure) {
        setError(failureText(failure, texts.saveError));
        return;
      }
      onSaved();
    });

  return {
    form,
    localIp,
    limit,
    busy,
    error,
    success,
    setMode: (mode) => update({ mode }),
    setServerHost: (serverHost) => update({ serverHost }),
    setSharedToken: (sharedToken) => update({ sharedToken }),
    setPortText: (text) => update({ port: portFromField(text) }),
    setStationText: (text) => update({ postNumber: stationFromField(text, limit) }),
    setPostLabel: (postLabel) => update({ postLabel }),
    testConnection,
    submit,
  };
}
