import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StoreProfileDto } from '../../commands';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, calledNames, fakeBackend } = await import('../../commands/testing');
const { heldShopProfile, printBrandBlock, printContactBlock, STORE_PROFILE_STORAGE_KEY } = await import('../../output');
const store = await import('./storeProfile');
type Replies = import('../../commands/testing').Replies;

const blank: StoreProfileDto = { storeName: '', nif: '', rc: '', ai: '', nis: '', address: '', phone: '', fax: '', email: '', logoDataUrl: '' };
const nour: StoreProfileDto = { ...blank, storeName: 'Atelier Nour', address: 'Rue Didouche, Alger', phone: '0555 12 34 56' };
const LOGO = 'data:image/png;base64,iVBORw0KGgo=';
const escape = (value: string) => value.replace(/&/g, '&amp;').replace(/</g, '&lt;');

const enterShell = () => {
  window.webkit = { messageHandlers: { tolvane: { postMessage: async () => '' } } };
};
const leaveShell = () => {
  delete window.webkit;
};
const putLocal = (value: unknown) => window.localStorage.setItem(STORE_PROFILE_STORAGE_KEY, JSON.stringify(value));
const localRaw = () => window.localStorage.getItem(STORE_PROFILE_STORAGE_KEY);

/** A back end whose save answers with what it was given, trimmed of `logoRemoved`. */
function backEnd(profile: StoreProfileDto | { reject: string }, replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      store_profile_get: profile,
      store_profile_save: ({ profile: sent }) => ({ ...sent, logoRemoved: false }),
      ...replies,
    },
    refuseUnknown: true,
  });
}
const saves = () => argsOf(bridge.invoke, 'store_profile_save').map(({ profile }) => profile);

beforeEach(() => {
  bridge.invoke.mockReset();
  store.forgetStoreProfile();
});
afterEach(() => {
  window.localStorage.clear();
  leaveShell();
  vi.restoreAllMocks();
});

describe('normalizeStoreProfile', () => {
  it.each<[string, unknown, Partial<StoreProfileDto>]>([
    ['a missing text as empty', { storeName: 'Nour' }, { storeName: 'Nour', phone: '' }],
    ['a text of the wrong type as empty', { storeName: 12, phone: null }, { storeName: '', phone: '' }],
    ['the logo under the older key', { logo_data_url: LOGO }, { logoDataUrl: LOGO }],
    ['the current key before the older one', { logoDataUrl: LOGO, logo_data_url: 'data:image/gif;base64,R0lG' }, { logoDataUrl: LOGO }],
    ['no record at all as the default one', null, blank],
  ])('reads %s', (_, raw, expected) => {
    expect(store.normalizeStoreProfile(raw)).toEqual({ ...blank, ...expected });
  });

  it.each<[string, Partial<StoreProfileDto>, boolean]>([
    ['all blank', { storeName: '  ', email: '\t' }, true],
    ['a name', { storeName: 'Nour' }, false],
    ['only a fax', { fax: '021 00 00 00' }, false],
    ['only a logo', { logoDataUrl: LOGO }, false],
  ])('counts a record with %s as empty: %s', (_, fields, empty) => {
    expect(store.isStoreProfileEmpty({ ...blank, ...fields })).toBe(empty);
  });
});

describe('loading the profile', () => {
  type Case = [
    name: string,
    shell: boolean,
    local: unknown,
    remote: StoreProfileDto,
    expected: StoreProfileDto,
    carried: boolean,
    localLeft: boolean,
  ];
  it.each<Case>([
    ['outside the shell, nothing stored: the default record', false, undefined, nour, blank, false, false],
    ['outside the shell: the stored record, the older logo key kept', false, { ...nour, logo_data_url: LOGO }, blank, { ...nour, logoDataUrl: LOGO }, false, true],
    ['in the shell, nothing stored: the back end', true, undefined, nour, nour, false, false],
    ['in the shell, back end filled: the back end, the local entry dropped', true, { ...blank, storeName: 'Ancien' }, nour, nour, false, false],
    ['in the shell, back end empty: the local record carried over', true, nour, blank, nour, true, false],
    ['in the shell, back end empty, only a local logo: carried over', true, { ...blank, logo_data_url: LOGO }, blank, { ...blank, logoDataUrl: LOGO }, true, false],
    ['in the shell, both empty: nothing saved, the local entry dropped', true, { ...blank, storeName: ' ' }, blank, blank, false, false],
  ])('%s', async (_, shell, local, remote, expected, carried, localLeft) => {
    if (shell) enterShell();
    if (local !== undefined) putLocal(local);
    backEnd(remote);

    const loaded = await store.loadStoreProfileForForm();

    expect(loaded).toEqual(expected);
    expect(store.cachedStoreProfile()).toEqual(expected);
    expect(heldShopProfile()).toEqual(expected);
    expect(saves()).toEqual(carried ? [{ ...expected }] : []);
    expect(localRaw() !== null).toBe(localLeft);
    if (!shell) expect(calledNames(bridge.invoke)).toEqual([]);
  });

  it('carries a local record over once: the next load only reads', async () => {
    enterShell();
    putLocal(nour);
    let remote = blank;
    backEnd(blank, {
      store_profile_get: () => remote,
      store_profile_save: ({ profile }) => {
        remote = { ...profile, logoRemoved: false };
        return remote;
      },
    });

    await store.loadStoreProfile();
    await store.loadStoreProfile();

    expect(saves()).toHaveLength(1);
    expect(saves()[0]).not.toHaveProperty('logoRemoved');
    expect(calledNames(bridge.invoke)).toEqual(['store_profile_get', 'store_profile_save', 'store_profile_get']);
  });

  it('passes a failure of the back end to the form', async () => {
    enterShell();
    backEnd({ reject: 'database is locked' });
    await expect(store.loadStoreProfileForForm()).rejects.toBe('database is locked');
    expect(store.cachedStoreProfile()).toBeNull();
  });

  it.each<[string, StoreProfileDto | null, unknown, StoreProfileDto]>([
    ['the profile in memory', nour, { ...blank, storeName: 'Local' }, nour],
    ['else the local record', null, { ...blank, storeName: 'Local' }, { ...blank, storeName: 'Local' }],
    ['else the default record', null, undefined, blank],
  ])('for prints, falls back on a failed load to %s', async (_, inMemory, local, expected) => {
    enterShell();
    if (inMemory !== null) {
      backEnd(inMemory);
      await store.loadStoreProfile();
    }
    if (local !== undefined) putLocal(local);
    backEnd({ reject: 'Connexion impossible' });
    await expect(store.loadStoreProfile()).resolves.toEqual(expected);
  });
});

describe('saving the profile', () => {
  it.each<[string, boolean, boolean]>([
    ['sends logoRemoved true when the flag is set', true, true],
    ['sends logoRemoved false otherwise', false, false],
  ])('in the shell %s', async (_, removed, sent) => {
    enterShell();
    putLocal(nour);
    backEnd(blank);
    await store.saveStoreProfile({ ...nour, logoDataUrl: '' }, removed);
    expect(saves()).toEqual([{ ...nour, logoDataUrl: '', logoRemoved: sent }]);
    expect(localRaw()).toBeNull();
  });

  it('hands the saved profile to the print headers', async () => {
    enterShell();
    backEnd(blank, {
      // The back end trims and reads the logo back: the page holds its reply, not the form.
      store_profile_save: ({ profile }) => ({ ...profile, storeName: profile.storeName.trim(), logoDataUrl: LOGO, logoRemoved: false }),
    });

    const saved = await store.saveStoreProfile({ ...nour, storeName: '  Atelier Nour  ' }, false);

    expect(saved).toEqual({ ...nour, logoDataUrl: LOGO });
    expect(store.cachedStoreProfile()).toEqual(saved);
    await expect(printBrandBlock(escape)).resolves.toContain(`src="${LOGO}"`);
    await expect(printContactBlock(escape)).resolves.toContain('Rue Didouche, Alger');
    expect(calledNames(bridge.invoke)).toEqual(['store_profile_save']);
  });

  it('passes the back end refusal on unchanged and keeps the previous profile', async () => {
    enterShell();
    const refusal = "Enregistrement refusé : le formulaire est entièrement vide alors que le profil du magasin est renseigné.";
    backEnd(nour, { store_profile_save: { reject: refusal } });
    await store.loadStoreProfile();
    await expect(store.saveStoreProfile(blank, false)).rejects.toBe(refusal);
    expect(store.cachedStoreProfile()).toEqual(nour);
  });

  it('outside the shell writes the local entry and holds the record', async () => {
    backEnd(blank);
    await store.saveStoreProfile({ ...nour, logoDataUrl: LOGO }, true);
    expect(JSON.parse(localRaw() ?? 'null')).toEqual({ ...nour, logoDataUrl: LOGO });
    expect(heldShopProfile()).toEqual({ ...nour, logoDataUrl: LOGO });
    expect(calledNames(bridge.invoke)).toEqual([]);
  });

  it('outside the shell reports a full storage in its own words', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    await expect(store.saveStoreProfile(nour, false)).rejects.toThrow('Stockage local insuffisant (logo trop volumineux).');
    expect(store.cachedStoreProfile()).toBeNull();
  });
});

describe('storeLogoForPrint', () => {
  it.each<[string, string | null, unknown, StoreProfileDto | { reject: string }, string]>([
    ['the logo in memory first', LOGO, { ...blank, logoDataUrl: 'data:image/gif;base64,R0lG' }, blank, LOGO],
    ['else the local one', null, { ...blank, logo_data_url: 'data:image/gif;base64,R0lG' }, blank, 'data:image/gif;base64,R0lG'],
    ['else a fresh load', null, undefined, { ...blank, logoDataUrl: LOGO }, LOGO],
    ['else nothing when the load fails', null, undefined, { reject: 'Connexion impossible' }, ''],
  ])('gives %s', async (_, inMemory, local, remote, expected) => {
    enterShell();
    if (inMemory !== null) {
      backEnd({ ...nour, logoDataUrl: inMemory });
      await store.loadStoreProfile();
    }
    if (local !== undefined) putLocal(local);
    backEnd(remote);
    await expect(store.storeLogoForPrint()).resolves.toBe(expected);
  });
});
