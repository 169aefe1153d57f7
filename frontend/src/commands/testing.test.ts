// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { AccountPickDto } from './records';
import { argsOf, type BackendOptions, calledNames, clientStation, createBridgeMock, fakeBackend, notFound } from './testing';

const picks: AccountPickDto[] = [{ id: 1, displayName: 'Administrateur', loginCode: 'admin' }];

// The replies are held to the command map when the file compiles: each line below must fail.
export const refusedByTheTypes: BackendOptions[] = [
  // @ts-expect-error a command the map does not have
  { replies: { dashboard_accounts_pick: picks } },
  // @ts-expect-error a reply of another command's shape
  { replies: { dashboard_accounts_pick_list: clientStation } },
  // @ts-expect-error a handler that answers the wrong shape
  { replies: { dashboard_accounts_pick_list: () => [{ id: '1' }] } },
  // @ts-expect-error a handler that reads an argument the command does not take
  { replies: { repair_get_by_id: (args) => (args.barcode === '' ? null : null) } },
  // @ts-expect-error station settings of the wrong shape
  { settings: { mode: 'client' } },
];

describe('the fake back end', () => {
  it.each<[string, BackendOptions, string, unknown]>([
    ['a value', { replies: { dashboard_accounts_pick_list: picks } }, 'dashboard_accounts_pick_list', { value: picks }],
    ['a refusal', { replies: { repair_delete: { reject: 'Repair not found' } } }, 'repair_delete', { failure: 'Repair not found' }],
    ['a handler of the arguments', { replies: { repair_get_by_id: ({ id }) => (id === 4 ? null : null) } }, 'repair_get_by_id', { value: null }],
    [
      'a handler that throws',
      {
        replies: {
          repair_delete: () => {
            throw 'database is locked';
          },
        },
      },
      'repair_delete',
      { failure: 'database is locked' },
    ],
    ['an unnamed command, by default', {}, 'repair_delete', { value: null }],
    ['an unnamed command, with a fallback', { otherwise: { reject: 'down' } }, 'repair_delete', { failure: 'down' }],
    ['an unnamed command the back end lacks', { refuseUnknown: true }, 'repair_delete', { failure: notFound('repair_delete') }],
    ['the station settings', { settings: clientStation, refuseUnknown: true }, 'network_settings_get', { value: clientStation }],
    ['the station settings, by default', { refuseUnknown: true }, 'network_settings_get', { value: expect.objectContaining({ mode: 'standalone' }) }],
    ['a shell command', { shell: { 'plugin:window|get_all_windows': () => ['main'] } }, 'plugin:window|get_all_windows', { value: ['main'] }],
  ])('answers %s', async (_label, options, cmd, expected) => {
    const bridge = createBridgeMock();
    fakeBackend(bridge.invoke, options);
    const outcome = await bridge.invoke(cmd, { id: 4 }).then(
      (value) => ({ value }),
      (failure: unknown) => ({ failure }),
    );
    expect(outcome).toEqual(expected);
  });

  it('records what was called, with the arguments as they travelled', async () => {
    const bridge = createBridgeMock();
    const seen: number[] = [];
    fakeBackend(bridge.invoke, {
      replies: {
        repair_get_by_id: ({ id }) => {
          seen.push(id);
          return null;
        },
      },
    });
    await bridge.invoke('repair_get_by_id', { id: 7, note: undefined });
    await bridge.invoke('network_settings_get', {});
    expect(seen).toEqual([7]);
    expect(calledNames(bridge.invoke)).toEqual(['repair_get_by_id', 'network_settings_get']);
    expect(argsOf(bridge.invoke, 'repair_get_by_id')).toEqual([{ id: 7 }]);
  });
});
