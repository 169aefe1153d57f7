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
