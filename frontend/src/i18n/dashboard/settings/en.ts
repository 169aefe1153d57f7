// The English texts of the settings section: its frame, the backup, update, network and store
// profile panels.

import type { ar } from './ar';
import { formatInteger } from '../../../format/numberFormat';

export const en: typeof ar = {
  // Settings section frame: tabs, night mode, language
  settingsCardAria: 'Display settings',
  settingsGeneralTitle: 'General settings',
  nightTitle: 'Night mode',
  nightDesc: 'Glass-style interface with soft lighting',
  nightSwitchAria: 'Toggle night mode',
  langTitle: 'Language',
  langDesc: 'Choose the interface language (saved on this device)',
  langChipAr: 'العربية',
  langChipFr: 'Français',
  langChipEn: 'English',
  langChipEs: 'Español',
  settingsTabGeneral: 'General',
  settingsTabAccounts: 'Accounts and access',

  // Backup panel of the settings section
  dbBackupTitle: 'Database backup',
  dbBackupDesc:
    'Portable encrypted export (.tvb) — restorable after updates or on another PC. Import accepts .tvb or legacy .db.',
  dbBackupExportBtn: 'Export (.tvb)',
  dbBackupImportBtn: 'Import',
  dbBackupImportConfirm: 'All current app data will be replaced with the backup file contents. Continue?',
  dbBackupExportSuccess: (path: string) =>
    `Backup saved:\n${path}`,
  dbBackupImportSuccess: 'Database imported successfully.',
  dbBackupExportError: 'Could not export the database. Try again.',
  dbBackupImportError: 'Import failed. Check the file (.tvb or .db) and try again.',
  dbBackupHealthNone: 'WARNING: no backup exists — your data is not protected.',
  dbBackupHealthStale: (hours: number) =>
    `WARNING: last backup ${formatInteger(hours)} h ago — check disk space.`,
  dbBackupHealthOk: (hours: number) =>
    `Last backup ${formatInteger(hours)} h ago.`,
  dbBackupExternalTitle: 'Copy outside the system disk',
  dbBackupExternalDesc:
    'Pick an external drive, a USB stick or a network folder. Without one, every backup sits on the same disk as the database and a single failure takes them all.',
  dbBackupExternalNone: 'WARNING: no external folder — every copy is on the same disk as the database.',
  dbBackupExternalSameDisk:
    'WARNING: the chosen folder is on the same disk — it protects against neither drive failure, ransomware, nor theft.',
  dbBackupExternalUnreachable: (dir: string) =>
    `WARNING: folder unreachable right now: ${dir} — check the drive is connected.`,
  dbBackupExternalOk: (dir: string, hours: number) =>
    `External copy ${formatInteger(hours)} h ago in: ${dir}`,
  dbBackupExternalNever: (dir: string) =>
    `WARNING: no copy produced yet in: ${dir}`,
  dbBackupExternalChooseBtn: 'Choose a folder',
  dbBackupExternalClearBtn: 'Remove',
  dbBackupExternalSetError: (message: string) =>
    `Folder unusable: ${message}`,
  dbBackupHealthUnknown: 'Backup status unavailable. This does NOT mean backups are up to date — check them.',
  dbBackupServerManaged: 'Backups are managed on the server post. This status is the server’s.',

  // Update panel and the back-up-first dialog
  updateTitle: 'Software update',
  updateDesc: 'Check for a new version and install it without losing your data',
  updateUnknown: 'Unavailable',
  updateRefreshAria: 'Check for updates',
  updateUpToDateLabel: (current: string) =>
    `Version ${current} — up to date`,
  updateAvailableLabel: (current: string, next: string) =>
    `${current} → ${next} available`,
  updateInstallBtn: 'Install update',
  updateInstalling: 'Downloading…',
  updateInstallError: 'Update failed',
  updateBackupTitle: 'Back up your data before updating',
  updateBackupWarning:
    'Before installing the update, save a copy of your data. This protects you from any data loss.',
  updateBackupAutoNote:
    'An automatic backup is also created, but keeping an external copy is strongly recommended.',
  updateBackupInstructionsTitle: 'How to do it:',
  updateBackupStep1: '1. Click "Back up my data now" and choose a location (e.g. Documents).',
  updateBackupStep2: '2. Copy the resulting file (.tvb) to a USB drive or the cloud.',
  updateBackupStep3: '3. To restore later: Settings -> Backup -> Restore.',
  updateBackupNowBtn: 'Back up my data now',
  updateBackupSaving: 'Saving…',
  updateBackupDoneLabel: (path: string) =>
    `Backup saved ✓: ${path}`,
  updateBackupErrorLabel: 'Backup failed',
  updateBackupHaveCheckbox: 'I already have a recent backup of my data',
  updateBackupContinueBtn: 'Install now',

  // Network panel of the settings section
  networkUnavailable: 'Unavailable',
  networkRefresh: 'Refresh',
  networkTitle: 'Multi-workstation network',
  networkServer: 'Server (DB)',
  networkClient: 'Client',
  networkServerIp: 'Server IP',
  networkPostNumber: 'Station #',
  networkPostLabel: 'Station name',
  networkConfigured: 'Configured',
  networkSaved: 'Network settings saved.',
  networkTest: 'Test',
  networkSave: 'Save',

  // The station values beside the network settings: the shop's station count and name, and
  // the token that the server station's administrator reads and the clients enter.
  networkStationsLine: (count: number) =>
    `Stations in this shop: ${formatInteger(count)}`,
  networkStationCount: 'Number of stations',
  networkShopName: 'Shop name',
  networkTokenTitle: 'Network token',
  networkTokenHint: 'Enter it on every client station.',
  networkTokenNone: 'No token yet: one is created at the first save as server.',
  networkTokenCopy: 'Copy',
  networkTokenCopied: 'Token copied.',
  networkTokenCopyFailed: 'Could not copy: select the token and copy it by hand.',
  networkTokenNew: 'New token',
  networkTokenNewTitle: 'Draw a new token?',
  networkTokenNewMessage: 'Client stations lose their connection until the new token is entered on each of them.',
  networkTokenNewConfirm: 'Draw',
  networkTokenNewDone: 'New token saved: enter it on every client station.',
  networkTokenInput: 'Server station token',
  networkTokenInputHint: 'Leave empty to keep the stored token.',

  // Store profile panel of the settings section
  storeProfileTitle: 'Shop information',
  storeProfileDesc:
    'Name, tax IDs, address, phone and logo — will feed invoices, delivery notes and tickets later.',
  storeProfileHint: 'Saved on this device when you click Save. Linking to documents is coming.',
  storeProfileSaveBtn: 'Save',
  storeProfileSaved: 'Saved',
  storeProfileLoadError: (message: string) =>
    `Could not load the store profile (${message}). The form is hidden on purpose: saving a blank form would erase your details. Please retry.`,
  storeProfileRetry: 'Retry',
  storeProfileFieldStoreName: 'Shop name',
  storeProfileFieldNif: 'NIF',
  storeProfileFieldRc: 'RC',
  storeProfileFieldAi: 'AI',
  storeProfileFieldNis: 'NIS',
  storeProfileFieldAddress: 'Address',
  storeProfileFieldPhone: 'Phone',
  storeProfileFieldEmail: 'Email',
  storeProfileFieldFax: 'Fax',
  storeProfileFieldLogo: 'Logo',
  storeProfilePhStoreName: 'e.g. TechRepair Alger',
  storeProfileLogoPick: 'Choose image',
  storeProfileLogoRemove: 'Remove logo',
  storeProfileLogoEmpty: 'No logo',
  storeProfileLogoInvalid: 'Invalid image.',
  storeProfileLogoTooLarge: 'Image too large (max 2 MB).',
};
