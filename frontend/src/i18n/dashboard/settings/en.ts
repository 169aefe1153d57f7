// The English texts of the settings section: its frame, the backup, update, network and store
// profile panels.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const en: typeof ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'Display settings',
  settingsGeneralTitle: 'General settings',
  settingsNightTitle: 'Night mode',
  settingsNightDesc: 'Glass-style interface with soft lighting',
  settingsNightSwitchAria: 'Toggle night mode',
  settingsLangTitle: 'Language',
  settingsLangDesc: 'Choose the interface language (saved on this device)',
  settingsLangChipAr: 'العربية',
  settingsLangChipFr: 'Français',
  settingsLangChipEn: 'English',
  settingsLangChipEs: 'Español',
  settingsTabGeneral: 'General',
  settingsTabAccounts: 'Accounts and access',

  // Backup panel of the settings section
  settingsDbBackupTitle: 'Database backup',
  settingsDbBackupDesc:
    'Portable export (.tvb) — restorable after updates or on another PC. Its key travels inside the file: anyone who has it can open it, so keep it safe. Import accepts .tvb or legacy .db.',
  settingsDbBackupFileFilter: 'Tolvane portable backup (key inside)',
  settingsDbBackupLegacyFilter: 'Legacy SQLite',
  settingsDbBackupExportBtn: 'Export (.tvb)',
  settingsDbBackupImportBtn: 'Import',
  settingsDbBackupImportConfirm: 'All current app data will be replaced with the backup file contents. Continue?',
  settingsDbBackupExportSuccess: (path: string) =>
    `Backup saved:\n${path}`,
  settingsDbBackupImportSuccess: 'Database imported successfully.',
  settingsDbBackupExportError: 'Could not export the database. Try again.',
  settingsDbBackupImportError: 'Import failed. Check the file (.tvb or .db) and try again.',
  settingsDbBackupHealthNone: 'WARNING: no backup exists — your data is not protected.',
  settingsDbBackupHealthStale: (hours: number) =>
    `WARNING: last backup ${formatInteger(hours)} h ago — check disk space.`,
  settingsDbBackupHealthOk: (hours: number) =>
    `Last backup ${formatInteger(hours)} h ago.`,
  settingsDbBackupExternalTitle: 'Copy outside the system disk',
  settingsDbBackupExternalDesc:
    'Pick an external drive, a USB stick or a network folder. Without one, every backup sits on the same disk as the database and a single failure takes them all.',
  settingsDbBackupExternalNone: 'WARNING: no external folder — every copy is on the same disk as the database.',
  settingsDbBackupExternalSameDisk:
    'WARNING: the chosen folder is on the same disk — it protects against neither drive failure, ransomware, nor theft.',
  settingsDbBackupExternalUnreachable: (dir: string) =>
    `WARNING: folder unreachable right now: ${dir} — check the drive is connected.`,
  settingsDbBackupExternalOk: (dir: string, hours: number) =>
    `External copy ${formatInteger(hours)} h ago in: ${dir}`,
  settingsDbBackupExternalNever: (dir: string) =>
    `WARNING: no copy produced yet in: ${dir}`,
  settingsDbBackupExternalChooseBtn: 'Choose a folder',
  settingsDbBackupExternalClearBtn: 'Remove',
  settingsDbBackupExternalSetError: (message: string) =>
    `Folder unusable: ${message}`,
  settingsDbBackupHealthUnknown: 'Backup status unavailable. This does NOT mean backups are up to date — check them.',
  settingsDbBackupServerManaged: 'Backups are managed on the server post. This status is the server’s.',

  // Update panel and the back-up-first dialog
  settingsUpdateTitle: 'Software update',
  settingsUpdateDesc: 'Check for a new version and install it without losing your data',
  settingsUpdateUnknown: 'Unavailable',
  settingsUpdateRefreshAria: 'Check for updates',
  settingsUpdateUpToDateLabel: (current: string) =>
    `Version ${current} — up to date`,
  settingsUpdateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} available`,
  settingsUpdateInstallBtn: 'Install update',
  settingsUpdateInstalling: 'Downloading…',
  settingsUpdateInstallError: 'Update failed',
  settingsUpdateBackupTitle: 'Back up your data before updating',
  settingsUpdateBackupWarning:
    'Before installing the update, save a copy of your data. This protects you from any data loss.',
  settingsUpdateBackupAutoNote:
    'An automatic backup is also created, but keeping an external copy is strongly recommended.',
  settingsUpdateBackupInstructionsTitle: 'How to do it:',
  settingsUpdateBackupStep1: '1. Click "Back up my data now" and choose a location (e.g. Documents).',
  settingsUpdateBackupStep2: '2. Copy the resulting file (.tvb) to a USB drive or the cloud.',
  settingsUpdateBackupStep3: '3. To restore later: Settings -> Backup -> Restore.',
  settingsUpdateBackupNowBtn: 'Back up my data now',
  settingsUpdateBackupSaving: 'Saving…',
  settingsUpdateBackupDoneLabel: (path: string) =>
    `Backup saved ✓: ${path}`,
  settingsUpdateBackupErrorLabel: 'Backup failed',
  settingsUpdateBackupHaveCheckbox: 'I already have a recent backup of my data',
  settingsUpdateBackupContinueBtn: 'Install now',

  // Network panel of the settings section
  settingsNetworkUnavailable: 'Unavailable',
  settingsNetworkRefresh: 'Refresh',
  settingsNetworkTitle: 'Multi-workstation network',
  settingsNetworkServer: 'Server (DB)',
  settingsNetworkClient: 'Client',
  settingsNetworkServerIp: 'Server IP',
  settingsNetworkPostNumber: 'Station #',
  settingsNetworkPostLabel: 'Station name',
  settingsNetworkConfigured: 'Configured',
  settingsNetworkSaved: 'Network settings saved.',
  settingsNetworkTest: 'Test',
  settingsNetworkSave: 'Save',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  settingsNetworkStationsLine: (count: number) =>
    `Stations in this shop: ${formatInteger(count)}`,
  settingsNetworkStationCount: 'Number of stations',
  settingsNetworkShopName: 'Shop name',
  settingsNetworkTokenTitle: 'Network token',
  settingsNetworkTokenHint: 'Enter it on every client station.',
  settingsNetworkTokenNone: 'No token yet: one is created at the first save as server.',
  settingsNetworkTokenCopy: 'Copy',
  settingsNetworkTokenCopied: 'Token copied.',
  settingsNetworkTokenCopyFailed: 'Could not copy: select the token and copy it by hand.',
  settingsNetworkTokenNew: 'New token',
  settingsNetworkTokenNewTitle: 'Draw a new token?',
  settingsNetworkTokenNewMessage: 'Client stations lose their connection until the new token is entered on each of them.',
  settingsNetworkTokenNewConfirm: 'Draw',
  settingsNetworkTokenNewDone: 'New token saved: enter it on every client station.',
  settingsNetworkTokenInput: 'Server station token',
  settingsNetworkTokenInputHint: 'Leave empty to keep the stored token.',

  // Store profile panel of the settings section
  settingsStoreProfileTitle: 'Shop information',
  settingsStoreProfileDesc:
    'Name, tax IDs, address, phone and logo — will feed invoices, delivery notes and tickets later.',
  settingsStoreProfileHint: 'Saved on this device when you click Save. Linking to documents is coming.',
  settingsStoreProfileSaveBtn: 'Save',
  settingsStoreProfileSaved: 'Saved',
  settingsStoreProfileLoadError: (message: string) =>
    `Could not load the store profile (${message}). The form is hidden on purpose: saving a blank form would erase your details. Please retry.`,
  settingsStoreProfileRetry: 'Retry',
  settingsStoreProfileFieldStoreName: 'Shop name',
  settingsStoreProfileFieldNif: 'NIF',
  settingsStoreProfileFieldRc: 'RC',
  settingsStoreProfileFieldAi: 'AI',
  settingsStoreProfileFieldNis: 'NIS',
  settingsStoreProfileFieldAddress: 'Address',
  settingsStoreProfileFieldPhone: 'Phone',
  settingsStoreProfileFieldEmail: 'Email',
  settingsStoreProfileFieldFax: 'Fax',
  settingsStoreProfileFieldLogo: 'Logo',
  settingsStoreProfilePhStoreName: 'e.g. TechRepair Alger',
  settingsStoreProfileLogoPick: 'Choose image',
  settingsStoreProfileLogoRemove: 'Remove logo',
  settingsStoreProfileLogoEmpty: 'No logo',
  settingsStoreProfileLogoInvalid: 'Invalid image.',
  settingsStoreProfileLogoTooLarge: 'Image too large (max 2 MB).',
};
