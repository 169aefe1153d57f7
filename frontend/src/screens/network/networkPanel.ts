// The form model of the settings network panel: what it loads, what each field accepts and
// what a save sends. The station values (count, shop name, token) sit beside the settings.
import type {
  NetworkHealthResponse,
  NetworkSettingsDto,
  NetworkSettingsSavePayload,
  NetworkStationInfoDto,
} from '../../commands';
import { DEFAULT_PORT, formFromSettings, stationFromField, typedToken } from '../../start/networkSetup';

export type PanelMode = 'server' | 'client';

/** The most stations a shop may declare. */
export const STATION_COUNT_MAX = 255;

/** Lines of the panel that read the same in every display language. */
export const panelFixedTexts = {
  localIp: 'IP locale',
  serverIpPlaceholder: '192.168.1.10',
  modeServer: 'Serveur',
  modeClient: 'Client',
  testOk: 'OK — ',
  testFailed: 'Échec',
  hostRequired: 'Adresse IP du serveur requise.',
  unreachableOnSave: 'Serveur injoignable. Vérifiez l’IP, le port et que le poste serveur est ouvert.',
} as const;

export interface PanelForm {
  mode: PanelMode;
  serverHost: string;
  /** No field of its own: the loaded port is sent back. */
  port: number;
  postNumber: number;
  postLabel: string;
  /** A client's typed token; the stored one is never shown. */
  sharedToken: string;
  /** A server's station count and shop name, which an administrator edits. */
  stationCount: number;
  shopName: string;
}

export const initialPanelForm: PanelForm = {
  mode: 'server',
  serverHost: '',
  port: DEFAULT_PORT,
  postNumber: 1,
  postLabel: '',
  sharedToken: '',
  stationCount: 1,
  shopName: '',
};

/** A count as the station limit takes it: unset or 0 counts as 1. */
export function countOrOne(count: number | null | undefined): number {
  return typeof count === 'number' && Number.isFinite(count) && count >= 1 ? Math.trunc(count) : 1;
}

/** The loaded settings (configured or not) and station values, as the form shows them. */
export function panelFormFromSettings(settings: NetworkSettingsDto, info: NetworkStationInfoDto | null): PanelForm {
  return {
    ...formFromSettings(settings),
    stationCount: countOrOne(info?.stationCount),
    shopName: info?.shopName ?? '',
  };
}

/** The station count field's text, within 1..255; an empty field or 0 gives 1. */
export const stationCountFromField = (text: string) => stationFromField(text, STATION_COUNT_MAX);

export interface PanelLimitInput {
  form: PanelForm;
  /** The administrator of a server edits the count: the field's value is the limit. */
  editsCount: boolean;
  storedCount: number | null;
  /** A client's last good health reply: its server's count. */
  health: NetworkHealthResponse | null;
}

/** The highest station number the panel offers. */
export function panelStationLimit({ form, editsCount, storedCount, health }: PanelLimitInput): number {
  if (form.mode === 'server' && editsCount) return countOrOne(form.stationCount);
  if (form.mode === 'client' && health !== null) return countOrOne(health.postCount);
  return countOrOne(storedCount);
}

export interface PanelPayloadInput {
  form: PanelForm;
  localIp: string | null;
  /** The administrator of a server sends the count and the shop name. */
  editsCount: boolean;
  /** A client's health reply of the test just made before the save. */
  health: NetworkHealthResponse | null;
}

/** What `network_settings_save` receives from the panel. */
export function panelSavePayload({ form, localIp, editsCount, health }: PanelPayloadInput): NetworkSettingsSavePayload {
  const payload: NetworkSettingsSavePayload = {
    mode: form.mode,
    serverHost: form.mode === 'client' ? form.serverHost.trim() : (localIp ?? ''),
    serverPort: form.port,
    postNumber: form.postNumber,
    postLabel: form.postLabel.trim(),
  };
  if (form.mode === 'server') {
    if (editsCount) {
      payload.stationCount = form.stationCount;
      payload.shopName = form.shopName.trim();
    }
    return payload;
  }
  const token = typedToken(form.sharedToken);
  if (token !== undefined) payload.sharedToken = token;
  if (health?.ok === true) {
    payload.stationCount = health.postCount;
    if (typeof health.shopName === 'string') payload.shopName = health.shopName;
  }
  return payload;
}

/** The stored settings sent back unchanged with a request for a fresh token. */
export function newTokenPayload(settings: NetworkSettingsDto, localIp: string | null): NetworkSettingsSavePayload {
  const form = panelFormFromSettings(settings, null);
  return { ...panelSavePayload({ form, localIp, editsCount: false, health: null }), newSharedToken: true };
}

/** The token in groups of `size` characters, for reading it aloud or copying it by eye. */
export function tokenGroups(token: string, size = 8): string[] {
  const groups: string[] = [];
  for (let at = 0; at < token.length; at += size) groups.push(token.slice(at, at + size));
  return groups;
}

/** The success line of a test: "OK — " and the shop's name, or "Échec". */
export function testLine(health: NetworkHealthResponse): string {
  if (!health.ok) return panelFixedTexts.testFailed;
  return panelFixedTexts.testOk + (typeof health.shopName === 'string' ? health.shopName : '');
}
