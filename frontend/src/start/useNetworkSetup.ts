import { useEffect, useRef, useState } from 'react';
import { networkGetLocalIp, networkSettingsGet, networkSettingsSave, networkTestConnection } from '../commands';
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
} from './networkSetup';
import { networkSetupTexts as texts } from './networkSetupTexts';

export interface NetworkSetup {
  form: SetupForm;
  localIp: string | null;
  busy: boolean;
  error: string;
  success: string;
  setMode(mode: SetupMode): void;
  setServerHost(text: string): void;
  setPortText(text: string): void;
  setStationText(text: string): void;
  setPostLabel(text: string): void;
  testConnection(): Promise<void>;
  submit(): Promise<void>;
}

/**
 * The network set-up form: loaded from the back end when it opens, tested and saved on
 * demand; `onSaved` runs once the settings are stored.
 */
export function useNetworkSetup(limit: number, onSaved: () => void): NetworkSetup {
  const [form, setForm] = useState<SetupForm>(initialSetupForm);
  const [localIp, setLocalIp] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  // A second press before the buttons are disabled does nothing.
  const running = useRef(false);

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
    return () => {
      open = false;
    };
  }, []);

  const update = (change: Partial<SetupForm>) => setForm((current) => ({ ...current, ...change }));

  const exclusive = async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const clearLines = () => {
    setError('');
    setSuccess('');
  };

  const testConnection = async () => {
    if (form.mode !== 'client') return;
    const host = form.serverHost.trim();
    if (host === '') {
      setError(texts.hostRequired);
      return;
    }
    await exclusive(async () => {
      clearLines();
      try {
        const health = await networkTestConnection(host, form.port);
        setSuccess(health.ok ? connectionOkText(health) : texts.unreachable);
      } catch (failure) {
        setError(failureText(failure, texts.networkError));
      }
    });
  };

  const submit = () =>
    exclusive(async () => {
      clearLines();
      try {
        if (form.mode === 'client') {
          const host = form.serverHost.trim();
          if (host === '') {
            setError(texts.hostRequired);
            return;
          }
          const health = await networkTestConnection(host, form.port);
          if (!health.ok) {
            setError(texts.unreachableOnSave);
            return;
          }
          setSuccess(connectionOkText(health));
        }
        await networkSettingsSave(savePayload(form, localIp));
      } catch (failure) {
        setError(failureText(failure, texts.saveError));
        return;
      }
      onSaved();
    });

  return {
    form,
    localIp,
    busy,
    error,
    success,
    setMode: (mode) => update({ mode }),
    setServerHost: (serverHost) => update({ serverHost }),
    setPortText: (text) => update({ port: portFromField(text) }),
    setStationText: (text) => update({ postNumber: stationFromField(text, limit) }),
    setPostLabel: (postLabel) => update({ postLabel }),
    testConnection,
    submit,
  };
}
