// @vitest-environment node
import { describe, expect, it } from 'vitest';
import permissionText from '../../../config/permissions/app-commands.json?raw';
import { COMMANDS, type CommandName } from './commandMap';

// The program's own permission: the one list of the commands that its pages may call.
function permittedCommands(): string[] {
  const permission: unknown = JSON.parse(permissionText);
  if (typeof permission !== 'object' || permission === null || !('commands' in permission)) return [];
  const { commands } = permission;
  if (typeof commands !== 'object' || commands === null || !('allow' in commands)) return [];
  return Array.isArray(commands.allow) ? commands.allow.filter((c): c is string => typeof c === 'string') : [];
}

// The back end's command table: one `command<&body>("name", "keys")` row per command, the
// keys separated by blanks, "app" and "window" being what the shell hands the body itself.
const backendSources = import.meta.glob<string>('../../../src/**/*.cpp', {
  query: '?raw',
  import: 'default',
  eager: true,
});

function backendRows(): Map<string, string[]> {
  const rows = new Map<string, string[]>();
  const pattern = /command<&[\w:]+>\(\s*"(\w+)"\s*,\s*"([^"]*)"\s*\)/g;
  for (const source of Object.values(backendSources)) {
    for (const [, name = '', keys = ''] of source.matchAll(pattern)) {
      rows.set(
        name,
        keys.split(/\s+/).filter((key) => key !== '' && key !== 'app' && key !== 'window'),
      );
    }
  }
  return rows;
}

const isCommandName = (name: string): name is CommandName => name in COMMANDS;

const STATION_BOUND = [
  'network_settings_get',
  'network_settings_save',
  'network_setup_required',
  'network_get_local_ip',
  'network_test_connection',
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
  it('holds exactly the 127 commands that the pages may call', () => {
    const permitted = permittedCommands();

    expect(permitted).toHaveLength(127);
    expect(new Set(permitted).size).toBe(127);
    expect(Object.keys(COMMANDS).sort()).toEqual([...permitted].sort());
  });

  it('runs the station-bound commands on this station and forwards every other one', () => {
    const local = Object.entries(COMMANDS)
      .filter(([, entry]) => entry.route === 'local')
      .map(([name]) => name);

    expect(local.sort()).toEqual([...STATION_BOUND].sort());
  });

  it("uses the argument keys of the back end's command table", () => {
    const rows = backendRows();
    expect(rows.get('exit_app')).toEqual([]);
    expect(rows.get('audit_log_list_page')).toEqual(['page', 'pageSize']);

    const drifted = [...rows]
      .flatMap(([name, keys]) => (isCommandName(name) ? [{ name, keys }] : []))
      .map(({ name, keys }) => ({ name, backEnd: [...keys].sort(), map: Object.keys(COMMANDS[name].keys).sort() }))
      .filter(({ backEnd, map }) => backEnd.join(' ') !== map.join(' '));
    expect(drifted).toEqual([]);
  });
});
