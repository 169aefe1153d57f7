// The back end's wire descriptions for the tests, as its own program dumps them
// (tools/wire_records.cpp, copied to wireRecords.json): per command the kind of each argument
// and of the reply; per record its keys in order, each with its kind, whether the back end
// reads it (required, defaulted or no) and whether it writes it (always, sometimes or never).
import wireText from './wireRecords.json?raw';

export interface WireKey {
  key: string;
  kind: string;
  read: string;
  write: string;
}
export interface WireRecord {
  name: string;
  taken: boolean;
  replied: boolean;
  keys: WireKey[];
}
export interface WireCommand {
  name: string;
  args: Record<string, string>;
  reply: string;
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null;
const isText = (value: unknown): value is string => typeof value === 'string';

function isWireKey(value: unknown): value is WireKey {
  return isObject(value) && isText(value.key) && isText(value.kind) && isText(value.read) && isText(value.write);
}
function isWireRecord(value: unknown): value is WireRecord {
  return (
    isObject(value) &&
    isText(value.name) &&
    typeof value.taken === 'boolean' &&
    typeof value.replied === 'boolean' &&
    Array.isArray(value.keys) &&
    value.keys.every(isWireKey)
  );
}
function isWireCommand(value: unknown): value is WireCommand {
  return (
    isObject(value) &&
    isText(value.name) &&
    isText(value.reply) &&
    isObject(value.args) &&
    Object.values(value.args).every(isText)
  );
}

function parseWire(text: string): { commands: WireCommand[]; records: WireRecord[] } {
  const parsed: unknown = JSON.parse(text);
  if (!isObject(parsed) || !Array.isArray(parsed.commands) || !Array.isArray(parsed.records)) {
    return { commands: [], records: [] };
  }
  return { commands: parsed.commands.filter(isWireCommand), records: parsed.records.filter(isWireRecord) };
}

export const wire = parseWire(wireText);

export const wireRecord = (name: string): WireRecord | undefined => wire.records.find((r) => r.name === name);

// The fewest fields of a repair that the screens save, the rest left to the shapers' defaults.
export const repairKept = {
  id: 57,
  client: 'Samir',
  phone: '0550',
  device: 'Redmi Note 12',
  issue: 'Batterie',
  price: '3500',
  partsUsed: 'Batterie x1',
  employee: 'Nadia',
  status: 'تم الإصلاح',
  date: '2026-01-29',
};
