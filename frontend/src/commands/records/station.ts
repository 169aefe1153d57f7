// What belongs to this station: its network role, its backups and its program updates.

/** "standalone", "server" or "client". */
export type StationNetworkMode = string;

export interface NetworkSettingsDto {
  mode: StationNetworkMode;
  serverHost: string;
  serverPort: number;
  postNumber: number;
  postLabel: string;
  /** True once the station's network role has been saved. */
  configured: boolean;
}

export interface NetworkSettingsSavePayload {
  mode: StationNetworkMode;
  serverHost: string;
  serverPort: number;
  postNumber: number;
  postLabel: string;
  // The station values beside the settings; each left as stored when absent.
  /** The server station's token as typed (blanks and upper case allowed); "" keeps the stored one. */
  sharedToken?: string;
  /** True draws a fresh token: every client station must then be given it. */
  newSharedToken?: boolean;
  /** How many stations the shop runs, 1 to 255; also the limit of `postNumber` in this save. */
  stationCount?: number;
  /** The shop's name that a server station announces; "" removes it. */
  shopName?: string;
}

/** The station values that anyone may read: never the token itself. */
export interface NetworkStationInfoDto {
  stationCount: number;
  shopName: string | null;
  hasSharedToken: boolean;
}

/** The health reply of a LAN server station. */
export interface NetworkHealthResponse {
  ok: boolean;
  shopName: string | null;
  postCount: number;
  serverIp: string | null;
}

export interface BackupHealthDto {
  hasBackup: boolean;
  ageHours: number;
  externalDir: string | null;
  externalAgeHours: number;
  externalReachable: boolean;
  externalSameVolume: boolean;
  vaultSizeMb: number;
}

export interface BackupFileResult {
  ok: boolean;
  path: string;
}

/** A release that the update service offers. */
export interface AppUpdateInfo {
  version: string;
  downloadUrl: string;
  checksumSha256: string;
  fileSize: number;
  releaseNotes: string;
  mandatory: boolean;
}

export interface UpdateCheckResult {
  ok: boolean;
  code: string;
  message: string;
  currentVersion: string;
  available: boolean;
  /** Present only when an update is available. */
  update?: AppUpdateInfo;
}
