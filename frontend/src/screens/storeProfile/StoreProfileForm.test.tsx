import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StoreProfileDto } from '../../commands';
import { dashboardStrings, textDirection, type UiLanguage } from '../../i18n';

const bridge = await vi.hoisted(async () => (await import('../../commands/testing')).createBridgeMock());
vi.mock('../../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, calledNames, fakeBackend, inTurn } = await import('../../commands/testing');
const { StoreProfileForm } = await import('./StoreProfileForm');
const { forgetStoreProfile, STORE_LOGO_MAX_BYTES } = await import('./storeProfile');
const { SAVED_NOTICE_MS } = await import('./useStoreProfileForm');
const { heldShopProfile } = await import('../../output');
type Replies = import('../../commands/testing').Replies;

const fr = dashboardStrings.fr;
const blank: StoreProfileDto = { storeName: '', nif: '', rc: '', ai: '', nis: '', address: '', phone: '', fax: '', email: '', logoDataUrl: '' };
const LOGO = 'data:image/png;base64,iVBORw0KGgo=';
const nour: StoreProfileDto = { ...blank, storeName: 'Atelier Nour', address: 'Rue Didouche, Alger', phone: '0555 12 34 56', logoDataUrl: LOGO };

function backEnd(replies: Replies = {}) {
  fakeBackend(bridge.invoke, {
    replies: {
      store_profile_get: nour,
      store_profile_save: ({ profile }) => ({ ...profile, logoDataUrl: profile.logoRemoved === true ? '' : profile.logoDataUrl, logoRemoved: false }),
      ...replies,
    },
    refuseUnknown: true,
  });
}

async function mount(language: UiLanguage = 'fr') {
  const strings = dashboardStrings[language];
  render(<StoreProfileForm strings={strings} textDir={textDirection(language)} settingsActive />);
  await act(async () => {});
}

const card = () => within(screen.getByRole('region', { name: fr.settingsStoreProfileTitle }));
const field = (label: string) => card().getByLabelText<HTMLInputElement>(label);
const logoInput = () => screen.getByTestId<HTMLInputElement>('store-logo-input');
const press = async (name: string) => {
  fireEvent.click(card().getByRole('button', { name }));
  await act(async () => {});
};
const saves = () => argsOf(bridge.invoke, 'store_profile_save').map(({ profile }) => profile);
const preview = () => card().queryByRole('img', { name: fr.settingsStoreProfileFieldLogo })?.getAttribute('src') ?? null;

function pick(file: File) {
  fireEvent.change(logoInput(), { target: { files: [file] } });
}
const imageOf = (size: number, type = 'image/png', name = 'logo.png') => new File([new Uint8Array(size)], name, { type });

beforeEach(() => {
  window.webkit = { messageHandlers: { tolvane: { postMessage: async () => '' } } };
  bridge.invoke.mockReset();
  forgetStoreProfile();
});
afterEach(() => {
  cleanup();
  window.localStorage.clear();
  delete window.webkit;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('loading', () => {
  it('shows the loaded profile in its fields', async () => {
    backEnd();
    await mount();
    expect(field(fr.settingsStoreProfileFieldStoreName).value).toBe('Atelier Nour');
    expect(field(fr.settingsStoreProfileFieldPhone).value).toBe('0555 12 34 56');
    expect(preview()).toBe(LOGO);
  });

  it('hides the form and its save on a failed load, and shows it after a retry', async () => {
    backEnd({ store_profile_get: inTurn('store_profile_get', { reject: 'database is locked' }, nour) });
    await mount();

    expect(card().getByRole('alert').textContent).toContain(fr.settingsStoreProfileLoadError('database is locked'));
    expect(card().queryByLabelText(fr.settingsStoreProfileFieldStoreName)).toBeNull();
    expect(card().queryByRole('button', { name: fr.settingsStoreProfileSaveBtn })).toBeNull();

    await press(fr.settingsStoreProfileRetry);

    expect(card().queryByRole('alert')).toBeNull();
    expect(field(fr.settingsStoreProfileFieldStoreName).value).toBe('Atelier Nour');
    expect(calledNames(bridge.invoke)).toEqual(['store_profile_get', 'store_profile_get']);
  });

  it('collapses and expands the card from its header', async () => {
    backEnd();
    await mount();
    const trigger = screen.getByRole('button', { name: new RegExp(fr.settingsStoreProfileTitle) });
    fireEvent.click(trigger);
    expect(trigger.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('region')).toBeNull();
    fireEvent.click(trigger);
    expect(field(fr.settingsStoreProfileFieldStoreName).value).toBe('Atelier Nour');
  });
});

describe('the logo', () => {
  it.each<[string, File, string | null]>([
    ['a PNG of exactly 2 MiB is taken', imageOf(STORE_LOGO_MAX_BYTES), null],
    ['one byte more is refused', imageOf(STORE_LOGO_MAX_BYTES + 1), fr.settingsStoreProfileLogoTooLarge],
    ['a PDF is refused', imageOf(400, 'application/pdf', 'devis.pdf'), fr.settingsStoreProfileLogoInvalid],
    ['a file of no type is refused', imageOf(400, '', 'logo'), fr.settingsStoreProfileLogoInvalid],
  ])('%s', async (_, file, refusal) => {
    backEnd();
    await mount();
    const read = vi.spyOn(FileReader.prototype, 'readAsDataURL');

    pick(file);

    if (refusal === null) {
      await waitFor(() => expect(preview()).not.toBe(LOGO));
      expect(preview()).toMatch(/^data:image\/png;base64,A{100}/);
    } else {
      expect(await card().findByText(refusal)).toBeTruthy();
      expect(read).not.toHaveBeenCalled();
      expect(preview()).toBe(LOGO);
    }
    expect(logoInput().value).toBe('');
  });

  it('shows the read failure as an invalid image', async () => {
    backEnd();
    await mount();
    vi.spyOn(FileReader.prototype, 'readAsDataURL').mockImplementation(function (this: FileReader) {
      this.dispatchEvent(new ProgressEvent('error'));
    });
    pick(imageOf(10));
    expect(await card().findByText(fr.settingsStoreProfileLogoInvalid)).toBeTruthy();
    expect(preview()).toBe(LOGO);
  });

  it.each<[string, boolean, Partial<StoreProfileDto>]>([
    ['removed, then saved: logoRemoved true and no data URL', false, { logoDataUrl: '', logoRemoved: true }],
    ['removed, then another picked: logoRemoved false with the new one', true, { logoRemoved: false }],
  ])('%s', async (_, pickAfter, sent) => {
    backEnd();
    await mount();
    await press(fr.settingsStoreProfileLogoRemove);
    expect(card().getByText(fr.settingsStoreProfileLogoEmpty)).toBeTruthy();
    expect(card().queryByRole('button', { name: fr.settingsStoreProfileLogoRemove })).toBeNull();
    if (pickAfter) {
      pick(imageOf(8, 'image/webp', 'logo.webp'));
      await waitFor(() => expect(preview()).toMatch(/^data:image\/webp;base64,/));
    }

    await press(fr.settingsStoreProfileSaveBtn);

    const [profile] = saves();
    expect(profile).toMatchObject(sent);
    if (pickAfter) expect(profile?.logoDataUrl).toMatch(/^data:image\/webp;base64,/);
  });

  it('clears the removal once saved: the next save keeps the logo alone', async () => {
    backEnd();
    await mount();
    await press(fr.settingsStoreProfileLogoRemove);
    await press(fr.settingsStoreProfileSaveBtn);
    await press(fr.settingsStoreProfileSaveBtn);
    expect(saves().map((profile) => profile.logoRemoved)).toEqual([true, false]);
  });
});

describe('saving', () => {
  it('sends the edited record with the loaded logo and holds the reply for the prints', async () => {
    backEnd();
    await mount();
    fireEvent.change(field(fr.settingsStoreProfileFieldNif), { target: { value: '000216001234567' } });

    await press(fr.settingsStoreProfileSaveBtn);

    expect(saves()).toEqual([{ ...nour, nif: '000216001234567', logoRemoved: false }]);
    expect(heldShopProfile()).toMatchObject({ storeName: 'Atelier Nour', logoDataUrl: LOGO });
    expect(card().getByRole('status').textContent).toBe(fr.settingsStoreProfileSaved);
  });

  it('shows the saved notice for its time, a new save starting it again', async () => {
    backEnd();
    await mount();
    vi.useFakeTimers();
    await press(fr.settingsStoreProfileSaveBtn);
    await act(async () => vi.advanceTimersByTime(SAVED_NOTICE_MS - 100));
    await press(fr.settingsStoreProfileSaveBtn);
    await act(async () => vi.advanceTimersByTime(SAVED_NOTICE_MS - 100));
    expect(card().queryByRole('status')).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(100));
    expect(card().queryByRole('status')).toBeNull();
  });

  it('keeps the edits and shows the back end refusal unchanged', async () => {
    const refusal = [
      'Enregistrement refusé : le formulaire est entièrement vide alors que le profil du magasin est renseigné.',
      "Cela arrive quand le profil n'a pas pu être chargé (serveur momentanément injoignable, base occupée). Rouvrez les Réglages pour le recharger, puis modifiez ce que vous vouliez changer.",
      "Vos informations n'ont PAS été modifiées.",
    ].join('\n\n');
    backEnd({ store_profile_save: { reject: refusal } });
    await mount();
    fireEvent.change(field(fr.settingsStoreProfileFieldStoreName), { target: { value: '' } });

    await press(fr.settingsStoreProfileSaveBtn);

    expect(card().getByText((_, element) => element?.textContent === refusal && element.tagName === 'P')).toBeTruthy();
    expect(field(fr.settingsStoreProfileFieldStoreName).value).toBe('');
    expect(card().getByRole('button', { name: fr.settingsStoreProfileSaveBtn }).hasAttribute('disabled')).toBe(false);
    expect(heldShopProfile()).toMatchObject({ storeName: 'Atelier Nour' });
  });
});

describe('texts', () => {
  it.each<UiLanguage>(['ar', 'fr', 'en', 'es'])('draws every label of the card in %s', async (language) => {
    backEnd();
    const strings = dashboardStrings[language];
    await mount(language);
    const region = within(screen.getByRole('region', { name: strings.settingsStoreProfileTitle }));
    for (const label of [
      strings.settingsStoreProfileFieldStoreName,
      strings.settingsStoreProfileFieldAddress,
      strings.settingsStoreProfileFieldPhone,
      strings.settingsStoreProfileFieldEmail,
      strings.settingsStoreProfileFieldFax,
    ]) {
      expect(region.getByLabelText(label)).toBeTruthy();
    }
    expect(region.getByRole('button', { name: strings.settingsStoreProfileSaveBtn })).toBeTruthy();
    expect(region.getByRole('button', { name: strings.settingsStoreProfileLogoPick })).toBeTruthy();
    expect(screen.getByText(strings.settingsStoreProfileDesc)).toBeTruthy();
  });
});
