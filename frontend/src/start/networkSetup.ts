// The rules of the network set-up form, apart from the screen that shows it.
import { networkSetupTexts as texts } from './networkSetupTexts';
import type { NetworkHealthResponse, NetworkSettingsDto, NetworkSettingsSavePayload } from '../commands';

export const DEFAULT_PORT = 9842;
export const PORT_MIN = 1024;
export const PORT_MAX = 65535;
/** The fewest stations the set-up offers, whatever the shop's own count. */
export const MIN_STATION_LIMIT = 2;

export type SetupMode = 'server' | 'client';

export interface SetupForm {
  mode: SetupMode;
  serverHost: string;
  port: number;
  postNumber: number;
  postLabel: string;
  /** The server station's token as typed (a client only); the back end tidies it. */
  sharedToken: string;
}

export const initialSetupForm: SetupForm = {
  mode: 'server',
  serverHost: '',
  port: DEFAULT_PORT,
  postNumber: 1,
  postLabel: '',
  sharedToken: '',
};

/** The highest station number offered: the shop's count, but never below 2. */
export function stationLimit(known?: number | null): number {
  if (typeof known !== 'number' || !Number.isFinite(known)) return MIN_STATION_LIMIT;
  return Math.max(MIN_STATION_LIMIT, Math.trunc(known));
}

function typedNumber(text: string): number {
  return text.trim() === '' ? 0 : Number(text);
}

/** The port field's text: an empty field or 0 gives 9842, any other number stays as typed. */
export function portFromField(text: string): number {
  const port = typedNumber(text);
  return port === 0 || Number.isNaN(port) ? DEFAULT_PORT : port;
}

/** The station field's text as a whole number within 1..limit; an empty field or 0 gives 1. */
export function stationFromField(text: string, limit: number): number {
  const typed = Math.trunc(typedNumber(text));
  if (typed === 0 || Number.isNaN(typed)) return 1;
  return Math.min(limit, Math.max(1, typed));
}

/** The stored settings as the form takes them over, when they were configured. */
export function formFromSettings(settings: NetworkSettingsDto): SetupForm {
  return {
    mode: settings.mode === 'client' ? 'client' : 'server',
    serverHost: settings.serverHost,
    port: settings.serverPort === 0 ? DEFAULT_PORT : settings.serverPort,
    postNumber: settings.postNumber === 0 ? 1 : settings.postNumber,
    postLabel: settings.postLabel,
    sharedToken: '',
  };
}

/** The typed token to send, as typed; none when the field holds nothing but blanks. */
export function typedToken(text: string): string | undefined {
  return text.trim() === '' ? undefined : text;
}

/**
 * What `network_settings_save` receives: a server announces its own address, if known, and
 * sends no token (its back end draws one); a client sends the typed address and token, and
 * the station count and shop name that its server's health reply gave.
 */
export function savePayload(
  form: SetupForm,
  localIp: string | null,
  health?: NetworkHealthResponse | null,
): NetworkSettingsSavePayload {
  const payload: NetworkSettingsSavePayload = {
    mode: form.mode,
    serverHost: form.mode === 'client' ? form.serverHost.trim() : (localIp ?? ''),
    serverPort: form.port,
    postNumber: form.postNumber,
    postLabel: form.postLabel.trim(),
  };
  if (form.mode !== 'client') return payload;
  const token = typedToken(form.sharedToken);
  if (token !== undefined) payload.sharedToken = token;
  if (health?.ok === true) {
    payload.stationCount = health.postCount;
    if (typeof health.shopName === 'string') payload.shopName = health.shopName;
  }
  return payload;
}

/** The success line of a server that answered its health check. */
export function connectionOkText(health: NetworkHealthResponse): string {
  const shop = typeof health.shopName === 'string' && health.shopName !== '' ? health.shopName : texts.unnamedShop;
  return texts.connectionOk(shop, health.postCount);
}
