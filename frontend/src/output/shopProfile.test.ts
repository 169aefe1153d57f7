import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PrintProfile } from './shopProfile';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { fakeBackend } = await import('../commands/testing');
const { holdShopProfile, loadShopProfileNow, printBrandBlock, printContactBlock, printShopName, STORE_PROFILE_STORAGE_KEY } = await import(
  './shopProfile'
);

const escape = (value: string) => value.replace(/&/g, '&amp;').replace(/</g, '&lt;');

/** The back end's shop profile: the given fields over an empty one, or none at all. */
function backEndAnswers(profile: PrintProfile | 'fails'): void {
  fakeBackend(bridge.invoke, {
    replies:
      profile === 'fails'
        ? {}
        : { store_profile_get: { storeName: '', nif: '', rc: '', ai: '', nis: '', address: '', phone: '', fax: '', email: '', logoDataUrl: '', ...profile } },
    refuseUnknown: true,
  });
}

beforeEach(() => {
  window.webkit = { messageHandlers: { tolvane: { postMessage: async () => '' } } };
  bridge.invoke.mockReset();
});
afterEach(() => {
  holdShopProfile(null);
  window.localStorage.clear();
  delete window.webkit;
});

describe('printShopName', () => {
  it.each<[string, PrintProfile | null, PrintProfile | 'fails', string]>([
    ['the held name first', { storeName: '  Atelier Nour ' }, { storeName: 'Other' }, 'Atelier Nour'],
    ['a fresh load when the held one has none', { storeName: ' ' }, { storeName: 'Fix & Co' }, 'Fix & Co'],
    ['"qx" when the load fails', null, 'fails', 'qx'],
    ['"qx" when nobody has a name', null, {}, 'qx'],
  ])('%s', async (_label, held, loaded, expected) => {
    holdShopProfile(held);
    backEndAnswers(loaded);
    await expect(printShopName()).resolves.toBe(expected);
  });

  it('reads local storage outside the desktop shell', async () => {
    delete window.webkit;
    window.localStorage.setItem(STORE_PROFILE_STORAGE_KEY, JSON.stringify({ storeName: ' Boutique ' }));
    await expect(printShopName()).resolves.toBe('Boutique');
    expect(bridge.invoke).not.toHaveBeenCalled();
  });
});

describe('printBrandBlock', () => {
  it.each<[string, PrintProfile | null, string | null, PrintProfile | 'fails', string]>([
    ['held logo, quotes escaped', { logoDataUrl: ' data:image/png;base64,"AB" ', storeName: 'N' }, null, {}, '<div class="brand-logo-wrap"><img class="brand-logo" src="data:image/png;base64,&quot;AB&quot;" alt="" /></div>'],
    ['stored logo', null, JSON.stringify({ logoDataUrl: 'data:image/png;base64,S' }), {}, '<div class="brand-logo-wrap"><img class="brand-logo" src="data:image/png;base64,S" alt="" /></div>'],
    ['loaded logo', null, null, { logoDataUrl: 'data:image/png;base64,L' }, '<div class="brand-logo-wrap"><img class="brand-logo" src="data:image/png;base64,L" alt="" /></div>'],
    ['no logo: the escaped name', { storeName: 'A<B' }, null, {}, '<div class="brand">A&lt;B</div>'],
    ['nothing at all: "qx"', null, null, 'fails', '<div class="brand">qx</div>'],
    ['a javascript: logo: the name', { logoDataUrl: 'javascript:alert(1)', storeName: 'N' }, null, {}, '<div class="brand">N</div>'],
    ['a logo breaking out of its attribute: the name', { logoDataUrl: '" onerror="alert(1)', storeName: 'N' }, null, {}, '<div class="brand">N</div>'],
    ['a remote logo: the name', null, JSON.stringify({ logoDataUrl: 'http://host.invalid/l.png' }), { storeName: 'Loaded' }, '<div class="brand">Loaded</div>'],
    ['an image address escaped fully', { logoDataUrl: "data:image/svg+xml,<svg onload='x()'>&", storeName: 'N' }, null, {}, '<div class="brand-logo-wrap"><img class="brand-logo" src="data:image/svg+xml,&lt;svg onload=&#39;x()&#39;&gt;&amp;" alt="" /></div>'],
  ])('%s', async (_label, held, stored, loaded, expected) => {
    holdShopProfile(held);
    if (stored !== null) window.localStorage.setItem(STORE_PROFILE_STORAGE_KEY, stored);
    backEndAnswers(loaded);
    await expect(printBrandBlock(escape)).resolves.toBe(expected);
  });
});

describe('printContactBlock', () => {
  it.each<[string, PrintProfile | null, PrintProfile | 'fails', string]>([
    ['both, held', { address: ' 12 rue Didouche ', phone: ' 0555 12 34 56 ' }, 'fails', '<div class="store-contact"><div class="store-address">12 rue Didouche</div><div class="store-phone">0555 12 34 56</div></div>'],
    ['phone only, loaded', null, { phone: '021 00 00 00' }, '<div class="store-contact"><div class="store-phone">021 00 00 00</div></div>'],
    ['address only, escaped', { address: 'Bab & Zouar' }, 'fails', '<div class="store-contact"><div class="store-address">Bab &amp; Zouar</div></div>'],
    ['neither: no block at all', { storeName: 'N' }, {}, ''],
    ['load fails, held has nothing', { storeName: 'N' }, 'fails', ''],
  ])('%s', async (_label, held, loaded, expected) => {
    holdShopProfile(held);
    backEndAnswers(loaded);
    await expect(printContactBlock(escape)).resolves.toBe(expected);
  });
});

describe('loadShopProfileNow outside the desktop shell', () => {
  it('gives every text of the stored profile, the fiscal identifiers, e-mail and fax included', async () => {
    delete window.webkit;
    const stored = { storeName: ' Atelier ', nif: '0012', rc: '16/00-1', ai: '160', nis: '0099', address: 'Alger', phone: '0550', fax: '021', email: 'a@b.dz', logoDataUrl: 'data:image/png;base64,A' };
    window.localStorage.setItem(STORE_PROFILE_STORAGE_KEY, JSON.stringify({ ...stored, logo_data_url: 'old' }));
    await expect(loadShopProfileNow()).resolves.toEqual({ ...stored, storeName: 'Atelier' });
    expect(bridge.invoke).not.toHaveBeenCalled();
  });
});
