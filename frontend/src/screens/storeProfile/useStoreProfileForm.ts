// The state of the shop profile form: the edited record, its load and its save, the logo's
// pick and removal.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { DashboardStrings } from '../../i18n';
import { failureText } from '../../shared/failureText';
import {
  emptyStoreProfile,
  loadStoreProfileForForm,
  saveStoreProfile,
  STORE_LOGO_MAX_BYTES,
  type StoreProfileRecord,
} from './storeProfile';

/** How long the "saved" notice stays, in milliseconds. */
export const SAVED_NOTICE_MS = 2500;

export type StoreProfileTextField = Exclude<keyof StoreProfileRecord, 'logoDataUrl'>;

/** Why a picked file cannot become the logo, or null when it can: checked before reading it. */
export function logoFileProblem(file: Pick<File, 'type' | 'size'>): 'invalid' | 'tooLarge' | null {
  if (!file.type.startsWith('image/')) return 'invalid';
  if (file.size > STORE_LOGO_MAX_BYTES) return 'tooLarge';
  return null;
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('unreadable')));
    reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
    reader.readAsDataURL(file);
  });
}

export function useStoreProfileForm(strings: DashboardStrings) {
  const [record, setRecord] = useState<StoreProfileRecord>(emptyStoreProfile);
  const [loaded, setLoaded] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [logoError, setLogoError] = useState<string | null>(null);
  const [savedShown, setSavedShown] = useState(false);
  const [logoRemoved, setLogoRemoved] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const mounted = useRef(true);
  const savedTimer = useRef<number | null>(null);

  const load = useCallback(async () => {
    setLoadError(null);
    try {
      const next = await loadStoreProfileForForm();
      if (!mounted.current) return;
      setRecord(next);
      setLogoRemoved(false);
      setLoaded(true);
    } catch (failure) {
      if (!mounted.current) return;
      setLoaded(false);
      setLoadError(failureText(failure, String(failure)));
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void load();
    return () => {
      mounted.current = false;
      if (savedTimer.current !== null) window.clearTimeout(savedTimer.current);
    };
  }, [load]);

  const setField = (field: StoreProfileTextField, value: string) => setRecord((current) => ({ ...current, [field]: value }));

  const pickLogo = async (files: FileList | null) => {
    const file = files?.[0];
    if (fileInput.current) fileInput.current.value = '';
    setLogoError(null);
    if (file === undefined) return;
    const problem = logoFileProblem(file);
    if (problem !== null) {
      setLogoError(problem === 'invalid' ? strings.settingsStoreProfileLogoInvalid : strings.settingsStoreProfileLogoTooLarge);
      return;
    }
    try {
      const dataUrl = await readAsDataUrl(file);
      if (!mounted.current) return;
      setRecord((current) => ({ ...current, logoDataUrl: dataUrl }));
      setLogoRemoved(false);
    } catch {
      if (mounted.current) setLogoError(strings.settingsStoreProfileLogoInvalid);
    }
  };

  const removeLogo = () => {
    setLogoError(null);
    setRecord((current) => ({ ...current, logoDataUrl: '' }));
    setLogoRemoved(true);
    if (fileInput.current) fileInput.current.value = '';
  };

  const save = async () => {
    setSaveError(null);
    setSaving(true);
    try {
      const saved = await saveStoreProfile(record, logoRemoved);
      if (!mounted.current) return;
      setRecord(saved);
      setLogoRemoved(false);
      setSavedShown(true);
      if (savedTimer.current !== null) window.clearTimeout(savedTimer.current);
      savedTimer.current = window.setTimeout(() => setSavedShown(false), SAVED_NOTICE_MS);
    } catch (failure) {
      if (mounted.current) setSaveError(failureText(failure, String(failure)));
    } finally {
      if (mounted.current) setSaving(false);
    }
  };

  return {
    record,
    loaded,
    loadError,
    saving,
    saveError,
    logoError,
    savedShown,
    logoRemoved,
    fileInput,
    load,
    setField,
    pickLogo,
    removeLogo,
    save,
  };
}

export type StoreProfileFormState = ReturnType<typeof useStoreProfileForm>;
