// @vitest-environment node
import { describe, expect, it } from 'vitest';
import permissionText from '../../../config/permissions/app-commands.json?raw';
import backendTableText from './commandTable.json?raw';
import { COMMANDS, type CommandName } from './commandMap';

// The program's own permission: the one list of the commands that its pages may call.
function permittedCommands(): string[] {
  const permission: unknown = JSON.parse(permissionText);
  if (typeof permission !== 'object' || permission === null || !('commands' in permission)) return [];
  const { commands } = permission;
  if (typeof commands !== 'object' || commands === null || !('allow' in commands)) return [];
  return Array.isArray(commands.allow) ? commands.allow.filter((c): c is string => typeof c === 'string') : [];
}

// The back end's joined command table as its own program dumps it (tools/command_table.cpp):
// per row the name, the keys that a page sends, the route and the LAN class (and where it runs
// and the right its screen requires, which this check leaves out). A CTest of the
// back end fails when this copy differs from the real table.
interface BackendRow {
  name: string;
  keys: string[];
  route: string;
  lan: string;
}

function isBackendRow(value: unknown): value is BackendRow {
  if (typeof value !== 'object' || value === null) return false;
  if (!('name' in value) || !('keys' in value) || !('route' in value) || !('lan' in value)) return false;
  const { name, keys, route, lan } = value;
  return (
    typeof name === 'string' &&
    typeof route === 'string' &&
    typeof lan === 'string' &&
    Array.isArray(keys) &&
    keys.every((key) => typeof key === 'string')
  );
}

function parseBackendTable(text: string): BackendRow[] {
  const parsed: unknown = JSON.parse(text);
  if (!Array.isArray(parsed) || !parsed.every(isBackendRow)) throw new Error('not a command table dump');
  return parsed;
}

const isCommandName = (name: string): name is CommandName => name in COMMANDS;

// The back end's commands that work on a path and on the viewer of the station that runs them:
// no page may call them, so the map leaves them out, and they run for no other station.
const PAGE_UNREACHABLE = [
  'inventory_receipt_doc_pdf_import',
  'inventory_receipt_doc_pdf_open',
  'inventory_supplier_receipt_import',
  'inventory_supplier_receipt_open',
];

/** Every fact on which a back-end row and the map disagree, one line each. */
function tableDrift(rows: readonly BackendRow[]): string[] {
  const drift: string[] = [];
  for (const row of rows) {
    if (PAGE_UNREACHABLE.includes(row.name)) {
      if (row.route !== 'local' || row.lan !== 'none') drift.push(`${row.name}: runs for another station`);
      continue;
    }
    if (!isCommandName(row.name)) {
      drift.push(`${row.name}: not in the map`);
      continue;
    }
    const entry = COMMANDS[row.name];
    const backEnd = [...row.keys].sort().join(' ');
    const map = Object.keys(entry.keys).sort().join(' ');
    if (backEnd !== map) drift.push(`${row.name}: keys [${backEnd}] in the back end, [${map}] in the map`);
    if (row.route !== entry.route) drift.push(`${row.name}: route ${row.route} in the back end, ${entry.route} in the map`);
    if (row.lan !== entry.lan) drift.push(`${row.name}: LAN class ${row.lan} in the back end, ${entry.lan} in the map`);
  }
  return drift;
}


const STATION_BOUND = [
  'network_settings_get',
  'network_settings_save',
  'network_setup_required',
  'network_get_local_ip',
  'network_test_connection',
  'network_station_info_get',
  'network_shared_token_get',
  'read_file_base64',
  'open_pdf_bytes',
  'app_update_check',
  'app_update_install',
  'exit_app',
  'export_print_html_to_pdf',
  'save_pdf_bytes_to_downloads',
  'open_dashboard_window',
  'lan_client_invoke',
  'samplefill_arabic_locale',
];

describe('the command map', () => {
  it('holds exactly the 129 commands that the pages may call', () => {
    const permitted = permittedCommands();

    expect(permitted).toHaveLength(129);
    expect(new Set(permitted).size).toBe(129);
    expect(Object.keys(COMMANDS).sort()).toEqual([...permitted].sort());
  });

  it('leaves out the commands that no page may call, which the back end runs for no other station', () => {
    const rows = parseBackendTable(backendTableText);
    for (const name of PAGE_UNREACHABLE) {
      expect(rows.find((row) => row.name === name), name).toMatchObject({ route: 'local', lan: 'none' });
      expect(name in COMMANDS, name).toBe(false);
      expect(permittedCommands(), name).not.toContain(name);
    }
  });

  it('runs the station-bound commands on this station and forwards every other one', () => {
    const local = Object.entries(COMMANDS)
      .filter(([, entry]) => entry.route === 'local')
      .map(([name]) => name);

    expect(local.sort()).toEqual([...STATION_BOUND].sort());
  });

  it("holds the keys, route and LAN class of every row of the back end's table", () => {
    const rows = parseBackendTable(backendTableText);
    const byName = new Map(rows.map((row) => [row.name, row]));
    expect(byName.get('exit_app')).toEqual({ name: 'exit_app', keys: [], route: 'local', lan: 'none', runsOn: 'uiThread', right: 'none' });
    expect(byName.get('audit_log_list_page')?.keys).toEqual(['page', 'pageSize']);
    expect(byName.get('dashboard_account_save')?.lan).toBe('stateChanging');

    expect(tableDrift(rows)).toEqual([]);
  });

  it('finds a back-end row whose key, route or LAN class differs from the map', () => {
    const rows = parseBackendTable(backendTableText);
    const cases: { name: string; change: Partial<BackendRow>; drift: string }[] = [
      {
        name: 'audit_log_list_page',
        change: { keys: ['page', 'size'] },
        drift: 'audit_log_list_page: keys [page size] in the back end, [page pageSize] in the map',
      },
      {
        name: 'dashboard_account_login',
        change: { keys: ['loginCode'] },
        drift: 'dashboard_account_login: keys [loginCode] in the back end, [loginCode pin] in the map',
      },
      {
        name: 'network_settings_get',
        change: { route: 'forwarded' },
        drift: 'network_settings_get: route forwarded in the back end, local in the map',
      },
      {
        name: 'dashboard_account_delete',
        change: { lan: 'remoteDelete' },
        drift: 'dashboard_account_delete: LAN class remoteDelete in the back end, stateChanging in the map',
      },
      { name: 'exit_app', change: { name: 'exit_application' }, drift: 'exit_application: not in the map' },
    ];
    for (const { name, change, drift } of cases) {
      expect(rows.some((row) => row.name === name)).toBe(true);
      const altered = rows.map((row) => (row.name === name ? { ...row, ...change } : row));
      expect(tableDrift(altered)).toEqual([drift]);
    }
  });
});
