// The state of the updater panel and its calls. Every call is this station's own: each station
// checks, backs up and installs for itself, also a client station of the LAN.
import { useEffect, useRef, useState } from 'react';
import {
  appUpdateCheck,
  appUpdateInstall,
  dialogSave,
  exitApp,
  type UpdateCheckResult,
  userFolderPath,
  workspaceDbExportPortableHere,
} from '../../commands';
import type { DashboardStrings } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { offeredUpdate, proposedUpdateBackupName, updateBackupFilters } from './updaterPanel';

/** What the panel does with the outside world; the program's own unless a test gives others. */
export interface UpdaterPanelServices {
  check: typeof appUpdateCheck;
  install: typeof appUpdateInstall;
  exit: typeof exitApp;
  exportPortable: typeof workspaceDbExportPortableHere;
  save: typeof dialogSave;
  folderPath: typeof userFolderPath;
  now: () => Date;
}

export const programUpdaterServices: UpdaterPanelServices = {
  check: appUpdateCheck,
  install: appUpdateInstall,
  exit: exitApp,
  exportPortable: workspaceDbExportPortableHere,
  save: dialogSave,
  folderPath: userFolderPath,
  now: () => new Date(),
};

export interface UpdaterPanelOptions {
  strings: DashboardStrings;
  /** True while the settings section shows its general tab. */
  active: boolean;
  services?: UpdaterPanelServices;
}

export function useUpdaterPanel({ strings, active, services = programUpdaterServices }: UpdaterPanelOptions) {
  const [result, setResult] = useState<UpdateCheckResult | null>(null);
  const [checking, setChecking] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [failure, setFailure] = useState('');
  const [dialogOpen, setDialogOpen] = useState(false);
  // The dialog's own state, kept while the panel stays on screen.
  const [saving, setSaving] = useState(false);
  const [savedPath, setSavedPath] = useState('');
  const [haveBackup, setHaveBackup] = useState(false);
  const [dialogFailure, setDialogFailure] = useState('');
  const installingRef = useRef(false);
  const savingRef = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const check = async (force: boolean) => {
    setChecking(true);
    setFailure('');
    try {
      const reply = await services.check(force);
      if (mounted.current) setResult(reply);
    } catch (rejection) {
      if (mounted.current) setFailure(failureText(rejection, strings.settingsUpdateUnknown));
    } finally {
      if (mounted.current) setChecking(false);
    }
  };

  // Each time the panel becomes active, and again when the language changes while it is.
  useEffect(() => {
    if (active) void check(false);
    // The strings change with the language.
  }, [active, strings]);

  const offered = offeredUpdate(result);

  const refresh = () => {
    if (checking || installing) return Promise.resolve();
    return check(true);
  };

  const openDialog = () => {
    if (offered === null || installing || checking) return;
    setFailure('');
    setDialogOpen(true);
  };

  const closeDialog = () => {
    if (installingRef.current) return;
    setDialogOpen(false);
  };

  const saveNow = async () => {
    if (savingRef.current || installingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    setDialogFailure('');
    try {
      const name = proposedUpdateBackupName(services.now());
      let proposed = name;
      try {
        proposed = await services.folderPath('Documents', name);
      } catch {
        proposed = name;
      }
      const chosen = await services.save({ defaultPath: proposed, filters: updateBackupFilters });
      if (chosen === null || chosen === '') return;
      const saved = await services.exportPortable(chosen);
      if (mounted.current) setSavedPath(saved.path);
    } catch (rejection) {
      if (mounted.current) setDialogFailure(failureText(rejection, strings.settingsUpdateBackupErrorLabel));
    } finally {
      savingRef.current = false;
      if (mounted.current) setSaving(false);
    }
  };

  const canContinue = (savedPath !== '' || haveBackup) && !saving && !installing;

  const install = async () => {
    if (offered === null || installingRef.current || !canContinue) return;
    installingRef.current = true;
    setInstalling(true);
    setFailure('');
    try {
      await services.install();
      await services.exit();
    } catch (rejection) {
      if (mounted.current) {
        setFailure(failureText(rejection, strings.settingsUpdateInstallError));
        setDialogOpen(false);
      }
    } finally {
      installingRef.current = false;
      if (mounted.current) setInstalling(false);
    }
  };

  return {
    result,
    offered,
    checking,
    installing,
    failure,
    dialogOpen,
    saving,
    savedPath,
    haveBackup,
    dialogFailure,
    canContinue,
    refresh,
    openDialog,
    closeDialog,
    saveNow,
    setHaveBackup,
    install,
  };
}

export type UpdaterPanelState = ReturnType<typeof useUpdaterPanel>;
