// The settings backup panel: the backups' health, the portable export, the import and the
// external folder.
//
//   BackupPanel.tsx     the container and its view, with the import confirmation and the notices
//   useBackupPanel.ts   the state and the calls (forwarded to the server station on a client)
//   backupPanel.ts      the lines shown for a health reply, the file name and file types
//   BackupPanel.css     the styles, every class under the panel's prefix (backup-)
export { BackupPanel, type BackupPanelProps } from './BackupPanel';
