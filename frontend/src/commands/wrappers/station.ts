// This station's network role, its backups, its program and the desktop shell's opener. The
// network, updater, exit and opener operations act on this station itself and never go to the
// LAN server station.
import { invoke } from '../../ipc';
import { callCommand, invokeLocal, resetStationMode } from '../callCommand';
import type { BackupFileResult, NetworkSettingsDto, NetworkSettingsSavePayload } from '../records';

export const networkSettingsGet = () => invokeLocal('network_settings_get');

/** Saves the station's network role; after a successful save the station mode is read again. */
export async function networkSettingsSave(payload: NetworkSettingsSavePayload): Promise<NetworkSettingsDto> {
  const saved = await invokeLocal('network_settings_save', { payload });
  resetStationMode();
  return saved;
}

export const networkSetupRequired = () => invokeLocal('network_setup_required');

export const networkGetLocalIp = () => invokeLocal('network_get_local_ip');

/** Asks a server station's health route; `sharedToken` (as typed) stands in for the stored token. */
export const networkTestConnection = (serverHost: string, serverPort: number, sharedToken?: string) =>
  invokeLocal(
    'network_test_connection',
    sharedToken === undefined ? { serverHost, serverPort } : { serverHost, serverPort, sharedToken },
  );

/** The station count, the shop name and whether a token is stored; never the token. */
export const networkStationInfoGet = () => invokeLocal('network_station_info_get');

/** The station's token, for the administrator whose LAN session token this is. */
export const networkSharedTokenGet = (sessionToken: string) =>
  invokeLocal('network_shared_token_get', { sessionToken });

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

/**
 * The portable export written by this station itself, never forwarded to the LAN server station:
 * the updater panel's backup before this station installs an update.
 */
export const workspaceDbExportPortableHere = (destPath: string) =>
  invoke<BackupFileResult>('workspace_db_export_portable', { destPath });

/** A file name inside one of the user's folders as the shell resolves it on this station. */
export const userFolderPath = (directory: 'Documents' | 'Downloads', path: string) =>
  invoke<string>('plugin:path|resolve_directory', { directory, path });

/** A choice of file types in the shell's file dialogs. */
export interface FileDialogFilter {
  name: string;
  extensions: string[];
}

/** The shell's save dialog of this station: the chosen path, null when cancelled. */
export const dialogSave = (options: { defaultPath?: string; filters?: FileDialogFilter[] }) =>
  invoke<string | null>('plugin:dialog|save', { ...options });

/** The shell's open dialog of this station for one file or one folder: its path, null when cancelled. */
export const dialogOpen = (options: { directory?: boolean; filters?: FileDialogFilter[] }) =>
  invoke<string | string[] | null>('plugin:dialog|open', { multiple: false, ...options });

/** The shell operation that opens an address with the system's default handler. */
export const OPEN_URL_OPERATION = 'plugin:opener|open_url';

/** The shell operation that shows a file selected in its folder. */
export const REVEAL_ITEM_OPERATION = 'plugin:opener|reveal_item_in_dir';

/** Opens an address with the system's default handler (a shell operation of this station). */
export const openerOpenUrl = (url: string) => invoke<null>(OPEN_URL_OPERATION, { url });

/** Shows files selected in their folder (a shell operation of this station). */
export const openerRevealItemsInDir = (paths: readonly string[]) =>
  invoke<null>(REVEAL_ITEM_OPERATION, { paths: [...paths] });
