import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { startStrings } from '../i18n';
import { malformed } from '../commands/testing';
import { answer, calledKeys, invoke, pending } from './fakeBackEnd';
import { StartPage } from './StartPage';

vi.mock('../ipc', async () => ({ invoke: (await import('./fakeBackEnd')).invoke }));

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('lang');
  document.documentElement.removeAttribute('dir');
});

afterEach(() => {
  cleanup();
  invoke.mockReset();
  vi.useRealTimers();
});

const settle = () => act(async () => {});
const alertText = () => screen.queryByRole('alert')?.textContent ?? null;
const languageList = () => screen.getByRole<HTMLSelectElement>('combobox', { name: 'Language' });
const documentLanguage = () => [document.documentElement.lang, document.documentElement.dir];

/** A station that has chosen its role, whose dashboard opens. */
const configuredStation = () =>
  answer({ network_setup_required: () => false, open_dashboard_window: () => null, 'plugin:window|close': () => null });

describe('first start', () => {
  it('is in Arabic, right to left, dark, and stores "ar"', async () => {
    configuredStation();
    const { container } = render(<StartPage />);
    await settle();

    expect(documentLanguage()).toEqual(['ar', 'rtl']);
    expect(localStorage.getItem('tolvane-language')).toBe('ar');
    expect(languageList().value).toBe('ar');
    expect(container.firstElementChild?.classList.contains('start-page--dark')).toBe(true);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('إدارة متكاملة لورشة الإصلاح');
    expect(screen.getByRole('button', { name: 'تفعيل الوضع الفاتح' })).toBeTruthy();
    expect(screen.getByRole('img', { name: 'Logo QX' }).getAttribute('src')).toBe('/qx-mark.svg');
    expect(screen.getByText('Tolvane')).toBeTruthy();
  });

  it.each([
    ['de', 'ar', 'rtl', 'إدارة متكاملة لورشة الإصلاح'],
    ['fr', 'fr', 'ltr', 'Gestion complete de l’atelier de reparation'],
    ['es', 'es', 'ltr', 'Gestión completa del taller de reparación'],
  ])('a stored %j starts in %s (%s) and is kept as %s', async (stored, code, dir, title) => {
    localStorage.setItem('tolvane-language', stored);
    configuredStation();
    render(<StartPage />);
    await settle();

    expect(documentLanguage()).toEqual([code, dir]);
    expect(localStorage.getItem('tolvane-language')).toBe(code);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(title);
  });
});

describe('the way into the dashboard', () => {
  it('goes straight to the dashboard on a station that has chosen its role', async () => {
    configuredStation();
    render(<StartPage />);
    await settle();

    expect(calledKeys()).toEqual(['network_setup_required', 'open_dashboard_window']);
    expect(alertText()).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('opens the network set-up instead on a station that still has to choose', async () => {
    answer({ network_setup_required: () => true, network_get_local_ip: () => null, network_settings_get: () => malformed('network_settings_get', null) });
    render(<StartPage />);
    await settle();

    const dialog = screen.getByRole('dialog', { name: 'Configuration multi-postes' });
    expect(within(dialog).getByText('Numéro de poste (1–2)')).toBeTruthy();
    expect(calledKeys()).not.toContain('open_dashboard_window');
  });

  it.each([
    ['a missing command', 'network_setup_required', 'Command network_setup_required not found', 'Command network_setup_required not found'],
    ['a refusal text', 'open_dashboard_window', 'Unable to open dashboard window: no display', 'Unable to open dashboard window: no display'],
    ['an error with a message', 'open_dashboard_window', new Error('boom'), 'boom'],
    ['a failure without text', 'open_dashboard_window', { code: 3 }, 'حدث خطأ، يرجى المحاولة مرة أخرى'],
    ['an empty text', 'network_setup_required', '', 'حدث خطأ، يرجى المحاولة مرة أخرى'],
  ])('shows %s of %s in the alert line', async (_, failing, failure, shown) => {
    answer({
      network_setup_required: () => {
        if (failing === 'network_setup_required') throw failure;
        return false;
      },
      open_dashboard_window: () => {
        throw failure;
      },
    });
    render(<StartPage />);
    await settle();

    expect(alertText()).toBe(shown);
  });

  it('writes the fallback text in the language chosen after the failure', async () => {
    answer({ network_setup_required: () => Promise.reject({}) });
    render(<StartPage />);
    await settle();
    fireEvent.change(languageList(), { target: { value: 'fr' } });

    expect(alertText()).toBe('Une erreur est survenue, veuillez reessayer');
  });

  it('gives up waiting after 20 s with "dashboard_open_timeout" and tries nothing more', async () => {
    vi.useFakeTimers();
    const opening = pending<null>();
    answer({ network_setup_required: () => false, open_dashboard_window: () => opening.promise });
    render(<StartPage />);
    await settle();
    expect(calledKeys()).toEqual(['network_setup_required', 'open_dashboard_window']);

    await act(async () => vi.advanceTimersByTime(19_999));
    expect(alertText()).toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(alertText()).toBe('dashboard_open_timeout');
    await act(async () => opening.resolve(null));
    expect(alertText()).toBe('dashboard_open_timeout');
    expect(calledKeys()).toEqual(['network_setup_required', 'open_dashboard_window']);
  });
});

describe("the window's first paint", () => {
  // The shell maps "main" only once the page reports its first paint: when it is what the
  // user is to see, never on the way straight to the dashboard.
  const shellReport = () => {
    const done = vi.fn();
    window.__TOLVANE_FIRST_PAINT__ = { hold: vi.fn(), done };
    return done;
  };
  afterEach(() => {
    delete window.__TOLVANE_FIRST_PAINT__;
  });

  it.each([
    ['a station that goes straight to the dashboard', 0, configuredStation],
    [
      'a station that still has to choose (the set-up dialog)',
      1,
      () => answer({ network_setup_required: () => true, network_get_local_ip: () => null, network_settings_get: () => malformed('network_settings_get', null) }),
    ],
    [
      'a dashboard that does not open (the alert line)',
      1,
      () =>
        answer({
          network_setup_required: () => false,
          open_dashboard_window: () => {
            throw 'Unable to open dashboard window: no display';
          },
        }),
    ],
    [
      'a station whose role cannot be read (the alert line)',
      1,
      () =>
        answer({
          network_setup_required: () => {
            throw 'load network_settings: disk I/O error';
          },
        }),
    ],
  ] as const)('on %s is reported %i time(s), with what it shows', async (_, reports, backEnd) => {
    const done = shellReport();
    backEnd();
    render(<StartPage />);
    await settle();

    expect(done).toHaveBeenCalledTimes(reports);
    if (reports > 0) expect(screen.queryByRole('dialog') ?? screen.queryByRole('alert')).toBeTruthy();
  });

  it('is not reported again when the set-up dialog closes and the dashboard opens', async () => {
    const done = shellReport();
    answer({
      network_setup_required: () => true,
      network_get_local_ip: () => '192.168.1.20',
      network_settings_get: () => malformed('network_settings_get', null),
      network_settings_save: ({ payload }) => ({ ...payload, configured: true }),
      open_dashboard_window: () => null,
    });
    render(<StartPage />);
    await settle();
    expect(done).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('button', { name: 'Valider et continuer' }));
    await settle();
    expect(calledKeys()).toContain('open_dashboard_window');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(done).toHaveBeenCalledTimes(1);
  });
});

describe('title bar', () => {
  it('is a drag region whose controls keep their own clicks, left to right', async () => {
    configuredStation();
    render(<StartPage />);
    await settle();

    const bar = screen.getByRole('banner');
    expect(bar.hasAttribute('data-tolvane-drag-region')).toBe(true);
    expect(bar.getAttribute('dir')).toBe('ltr');
    expect(within(bar).getAllByRole('button').map((b) => b.getAttribute('aria-label'))).toEqual([
      'تفعيل الوضع الفاتح',
      'اغلاق',
    ]);
  });

  it('switches every text at once when another language is chosen, and stores it', async () => {
    configuredStation();
    render(<StartPage />);
    await settle();

    expect([...languageList().options].map((o) => [o.value, o.textContent])).toEqual([
      ['ar', 'العربية'],
      ['fr', 'Francais'],
      ['en', 'English'],
      ['es', 'Espanol'],
    ]);
    fireEvent.change(languageList(), { target: { value: 'en' } });

    expect(documentLanguage()).toEqual(['en', 'ltr']);
    expect(localStorage.getItem('tolvane-language')).toBe('en');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(startStrings.en.heroTitle);
    expect(screen.getByText(startStrings.en.heroDescription)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Close' }).getAttribute('title')).toBe('Close');
  });

  it('flips between the dark and the light variant without storing it', async () => {
    configuredStation();
    const { container } = render(<StartPage />);
    await settle();
    const page = container.firstElementChild;

    fireEvent.click(screen.getByRole('button', { name: 'تفعيل الوضع الفاتح' }));
    expect(page?.className).toBe('start-page start-page--light');
    expect(screen.getByRole('button', { name: 'تفعيل الوضع الداكن' }).getAttribute('title')).toBe('تفعيل الوضع الداكن');
    fireEvent.click(screen.getByRole('button', { name: 'تفعيل الوضع الداكن' }));
    expect(page?.className).toBe('start-page start-page--dark');
    expect(Object.keys(localStorage)).toEqual(['tolvane-language']);
  });

  it('asks the shell to close the window', async () => {
    configuredStation();
    render(<StartPage />);
    await settle();

    fireEvent.click(screen.getByRole('button', { name: 'اغلاق' }));
    await settle();
    expect(calledKeys().at(-1)).toBe('plugin:window|close');
  });
});
