// The state of the backup panel and its calls; on a client station they reach the LAN server
// station, whose figures the panel then shows with every button disabled.
import { useEffect, useRef, useState } from 'react';
import {
  backupExternalDirSet,
  type BackupHealthDto,
  dialogOpen,
  dialogSave,
  isClientStation,
  workspaceBackupStatus,
  workspaceDbExportPortable,
  workspaceDbImport,
} from '../../commands';
import type { DashboardStrings } from '../../i18n';
import { failureText } from '../../shared/failureText';
import { backupFileFilters, pathInSentence, proposedBackupName } from './backupPanel';

export type BusyAction = 'none' | 'export' | 'import' | 'external';

/** What the panel does with the outside world; the program's own unless a test gives others. */
export interface BackupPanelServices {
  status: typeof workspaceBackupStatus;
  exportPortable: typeof workspaceDbExportPortable;
  importFile: typeof workspaceDbImport;
  setExternalDir: typeof backupExternalDirSet;
  save: typeof dialogSave;
  open: typeof dialogOpen;
  isClient: typeof isClientStation;
  now: () => Date;
}

export const programBackupServices: BackupPanelServices = {
  status: workspaceBackupStatus,
  exportPortable: workspaceDbExportPortable,
  importFile: workspaceDbImport,
  setExternalDir: backupExternalDirSet,
  save: dialogSave,
  open: dialogOpen,
  isClient: isClientStation,
  now: () => new Date(),
};

export interface Notice {
  title: string;
  message: string;
}

export interface BackupPanelOptions {
  strings: DashboardStrings;
  /** The dashboard's reload of the workspace, awaited after an import. */
  onWorkspaceReload: () => Promise<void>;
  services?: BackupPanelServices;
}

function onePath(chosen: string | string[] | null): string | null {
  if (chosen === null) return null;
  if (Array.isArray(chosen)) return chosen[0] ?? null;
  return chosen;
}

export function useBackupPanel({ strings, onWorkspaceReload, services = programBackupServices }: BackupPanelOptions) {
  const [busy, setBusyState] = useState<BusyAction>('none');
  const busyRef = useRef<BusyAction>('none');
  const [health, setHealth] = useState<BackupHealthDto | null>(null);
  const [statusFailed, setStatusFailed] = useState(false);
  const [serverManaged, setServerManaged] = useState(false);
  const [confirmFile, setConfirmFile] = useState<string | null>(null);
  const [notice, setNotice] = useState<Notice | null>(null);
  const mounted = useRef(true);

  const title = strings.settingsDbBackupTitle;
  const show = (message: string) => {
    if (mounted.current) setNotice({ title, message });
  };

  const loadStatus = async () => {
    try {
      const reply = await services.status();
      if (!mounted.current) return;
      setHealth(reply);
      setStatusFailed(false);
    } catch {
      if (!mounted.current) return;
      setHealth(null);
      setStatusFailed(true);
    }
  };

  useEffect(() => {
    mounted.current = true;
    void loadStatus();
    services.isClient().then(
      (client) => mounted.current && setServerManaged(client),
      () => mounted.current && setServerManaged(false),
    );
    return () => {
      mounted.current = false;
    };
    // Once, when the panel is first shown.
  }, []);

  /** Runs one action at a time; another asked for meanwhile is dropped. */
  const run = async (action: Exclude<BusyAction, 'none'>, work: () => Promise<void>) => {
    if (busyRef.current !== 'none') return;
    busyRef.current = action;
    setBusyState(action);
    try {
      await work();
    } finally {
      busyRef.current = 'none';
      if (mounted.current) setBusyState('none');
    }
  };

  const exportBackup = () =>
    run('export', async () => {
      let path: string | null;
      try {
        path = await services.save({ defaultPath: proposedBackupName(services.now()), filters: backupFileFilters(strings) });
      } catch {
        show(strings.settingsDbBackupExportError);
        return;
      }
      if (path === null || path === '') return;
      try {
        const reply = await services.exportPortable(path);
        show(strings.settingsDbBackupExportSuccess(pathInSentence(reply.path)));
      } catch {
        show(strings.settingsDbBackupExportError);
      }
    });

  const chooseImport = async () => {
    if (busyRef.current !== 'none') return;
    let path: string | null;
    try {
      path = onePath(await services.open({ filters: backupFileFilters(strings) }));
    } catch {
      show(strings.settingsDbBackupImportError);
      return;
    }
    if (path === null || path === '') return;
    if (mounted.current) setConfirmFile(path);
  };

  const cancelImport = () => setConfirmFile(null);

  const confirmImport = () => {
    const file = confirmFile;
    setConfirmFile(null);
    if (file === null) return Promise.resolve();
    return run('import', async () => {
      try {
        await services.importFile(file);
      } catch {
        show(strings.settingsDbBackupImportError);
        return;
      }
      await onWorkspaceReload();
      show(strings.settingsDbBackupImportSuccess);
    });
  };

  const chooseExternal = () =>
    run('external', async () => {
      let folder: string | null;
      try {
        folder = onePath(await services.open({ directory: true }));
      } catch {
        return;
      }
      if (folder === null || folder === '') return;
      try {
        await services.setExternalDir(folder);
      } catch (failure) {
        await loadStatus();
        show(strings.settingsDbBackupExternalSetError(failureText(failure, '')));
        return;
      }
      await loadStatus();
    });

  const clearExternal = () =>
    run('external', async () => {
      try {
        await services.setExternalDir(null);
      } catch {
        // The folder stays as it was; the status says which it is.
      }
      await loadStatus();
    });

  return {
    busy,
    health,
    statusFailed,
    serverManaged,
    confirmFile,
    notice,
    closeNotice: () => setNotice(null),
    exportBackup,
    chooseImport,
    cancelImport,
    confirmImport,
    chooseExternal,
    clearExternal,
  };
}

export type BackupPanelState = ReturnType<typeof useBackupPanel>;
