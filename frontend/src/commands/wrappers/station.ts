// This station's network role, its backups and its program. The network, updater and exit
// commands act on this station itself and never go to the LAN server station.
import { callCommand, invokeLocal, resetStationMode } from '../callCommand';
import type { NetworkSettingsDto, NetworkSettingsSavePayload } from '../records';

export const networkSettingsGet = () => invokeLocal('network_settings_get');

/** Saves the station's network role; after a successful save the station mode is read again. */
export async function networkSettingsSave(payload: NetworkSettingsSavePayload): Promise<NetworkSettingsDto> {
  const saved = await invokeLocal('network_settings_save', { payload });
  resetStationMode();
  return saved;
}

export const networkSetupRequired = () => invokeLocal('network_setup_required');

export const networkGetLocalIp = () => invokeLocal('network_get_local_ip');

export const networkTestConnection = (serverHost: string, serverPort: number) =>
  invokeLocal('network_test_connection', { serverHost, serverPort });

export const workspaceBackupStatus = () => callCommand('workspace_backup_status');

export const workspaceDbExportPortable = (destPath: string) =>
  callCommand('workspace_db_export_portable', { destPath });

export const workspaceDbImport = (sourcePath: string) => callCommand('workspace_db_import', { sourcePath });

/** Chooses the external backup folder; null clears the choice. */
export const backupExternalDirSet = (dirPath: string | null) => callCommand('backup_external_dir_set', { dirPath });

/** Asks the update service for a newer version, from its cache unless `force` is true. */
export const appUpdateCheck = (force = false) => invokeLocal('app_update_check', { force });

export const appUpdateInstall = () => invokeLocal('app_update_install');

export const exitApp = () => invokeLocal('exit_app');
