// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  connectionOkText,
  formFromSettings,
  initialSetupForm,
  portFromField,
  savePayload,
  stationFromField,
  stationLimit,
} from './networkSetup';
import type { NetworkHealthResponse } from '../commands';

describe('the station limit', () => {
  it.each([
    [undefined, 2],
    [null, 2],
    [0, 2],
    [1, 2],
    [2, 2],
    [5, 5],
    [7.9, 7],
    [Number.NaN, 2],
  ])('%j offers stations 1 to %d', (known, limit) => {
    expect(stationLimit(known)).toBe(limit);
  });
});

describe('the port field', () => {
  it.each([
    ['', 9842],
    ['  ', 9842],
    ['0', 9842],
    ['9842', 9842],
    ['80', 80],
    ['70000', 70000],
    ['2000', 2000],
  ])('%j gives port %d', (text, port) => {
    expect(portFromField(text)).toBe(port);
  });
});

describe('the station number field', () => {
  it.each([
    ['', 4, 1],
    ['0', 4, 1],
    ['3', 4, 3],
    ['9', 4, 4],
    ['-2', 4, 1],
    ['2.7', 4, 2],
    ['12', 2, 2],
  ])('%j with stations up to %d gives %d', (text, limit, number) => {
    expect(stationFromField(text, limit)).toBe(number);
  });
});

describe('stored settings taken over by the form', () => {
  it.each([
    [
      { mode: 'client', serverHost: '192.168.1.10', serverPort: 0, postNumber: 0, postLabel: 'Caisse', configured: true },
      { mode: 'client', serverHost: '192.168.1.10', port: 9842, postNumber: 1, postLabel: 'Caisse', sharedToken: '' },
    ],
    [
      { mode: 'standalone', serverHost: '', serverPort: 9000, postNumber: 2, postLabel: '', configured: true },
      { mode: 'server', serverHost: '', port: 9000, postNumber: 2, postLabel: '', sharedToken: '' },
    ],
  ])('%j fills %j', (settings, form) => {
    expect(formFromSettings(settings)).toEqual(form);
  });
});

describe('the save payload', () => {
  it.each([
    [
      'a client sends the typed address, trimmed',
      { mode: 'client' as const, serverHost: ' 192.168.1.10 ', postLabel: ' Caisse ' },
      '10.0.0.7',
      { mode: 'client', serverHost: '192.168.1.10', serverPort: 9842, postNumber: 1, postLabel: 'Caisse' },
    ],
    [
      'a server sends its own address',
      { serverHost: 'typed but unused' },
      '10.0.0.7',
      { mode: 'server', serverHost: '10.0.0.7', serverPort: 9842, postNumber: 1, postLabel: '' },
    ],
    [
      'a server with no known address sends an empty one',
      {},
      null,
      { mode: 'server', serverHost: '', serverPort: 9842, postNumber: 1, postLabel: '' },
    ],
    [
      'a client sends its token as typed, and what its server announced',
      { mode: 'client' as const, serverHost: '10.0.0.2', sharedToken: ' AB12 cd ' },
      null,
      { mode: 'client', serverHost: '10.0.0.2', serverPort: 9842, postNumber: 1, postLabel: '', sharedToken: ' AB12 cd ', stationCount: 4, shopName: 'Nour' },
      { ok: true, shopName: 'Nour', postCount: 4, serverIp: null },
    ],
    [
      'a client keeps its stored token and shop name when none is typed or announced',
      { mode: 'client' as const, serverHost: '10.0.0.2', sharedToken: '  ' },
      null,
      { mode: 'client', serverHost: '10.0.0.2', serverPort: 9842, postNumber: 1, postLabel: '', stationCount: 3 },
      { ok: true, shopName: null, postCount: 3, serverIp: null },
    ],
    [
      'a client takes nothing from a server that said no',
      { mode: 'client' as const, serverHost: '10.0.0.2' },
      null,
      { mode: 'client', serverHost: '10.0.0.2', serverPort: 9842, postNumber: 1, postLabel: '' },
      { ok: false, shopName: 'Nour', postCount: 3, serverIp: null },
    ],
    [
      'a server sends neither token nor station values',
      { sharedToken: 'ab'.repeat(32) },
      '10.0.0.7',
      { mode: 'server', serverHost: '10.0.0.7', serverPort: 9842, postNumber: 1, postLabel: '' },
      { ok: true, shopName: 'Nour', postCount: 3, serverIp: null },
    ],
  ] as const)('%s', (_, change, localIp, payload, health?: NetworkHealthResponse) => {
    expect(savePayload({ ...initialSetupForm, ...change }, localIp, health)).toEqual(payload);
  });
});

describe('the connection success line', () => {
  it.each([
    ['Atelier Nour', 3, 'Connexion OK — Atelier Nour (3 postes max)'],
    [null, 5, 'Connexion OK — magasin (5 postes max)'],
    ['', 1, 'Connexion OK — magasin (1 postes max)'],
  ])('shop %j with %d stations reads %s', (shopName, postCount, line) => {
    expect(connectionOkText({ ok: true, shopName, postCount, serverIp: null })).toBe(line);
  });
});
