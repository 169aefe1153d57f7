// The settings updater panel: the installed version, the offered one and its notes, a re-check,
// and the installation after the user has secured a backup of the data.
//
//   UpdaterPanel.tsx     the container and its view, with the backup dialog
//   useUpdaterPanel.ts   the state and the calls (all on this station, never forwarded)
//   updaterPanel.ts      the status text, the offered release and the proposed backup name
//   UpdaterPanel.css     the styles, every class under the panel's prefix (updater-)
export { UpdaterPanel, type UpdaterPanelProps } from './UpdaterPanel';
