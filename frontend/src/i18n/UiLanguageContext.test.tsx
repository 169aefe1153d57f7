import { act, cleanup, render, renderHook, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { uiLanguageStorageKey } from './languageStore';
import { UiLanguageContext, useStationUiLanguage, useUiLanguage } from './UiLanguageContext';

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  document.documentElement.removeAttribute('lang');
  document.documentElement.removeAttribute('dir');
  document.body.removeAttribute('dir');
});

function ShowLanguage() {
  return <span>{useUiLanguage()}</span>;
}

const documentLanguage = () => [
  document.documentElement.lang,
  document.documentElement.dir,
  document.body.dir,
];
const dashboardPage = { followOtherPages: true, includeBody: true };

describe('useUiLanguage', () => {
  it('reads Arabic outside a provider and the provided code inside one', () => {
    render(
      <>
        <ShowLanguage />
        <UiLanguageContext value="fr">
          <ShowLanguage />
        </UiLanguageContext>
      </>,
    );
    expect(screen.getAllByText(/^(ar|fr)$/).map((node) => node.textContent)).toEqual(['ar', 'fr']);
  });
});

describe('useStationUiLanguage', () => {
  it('starts a new station in Arabic and writes Arabic to the store', () => {
    const { result } = renderHook(() => useStationUiLanguage(dashboardPage));

    expect(result.current[0]).toBe('ar');
    expect(window.localStorage.getItem(uiLanguageStorageKey)).toBe('ar');
    expect(documentLanguage()).toEqual(['ar', 'rtl', 'rtl']);
  });

  it('replaces a stored value that is not a language with Arabic', () => {
    window.localStorage.setItem(uiLanguageStorageKey, 'de');
    renderHook(() => useStationUiLanguage(dashboardPage));
    expect(window.localStorage.getItem(uiLanguageStorageKey)).toBe('ar');
  });

  it('stores and applies a chosen language at once', () => {
    window.localStorage.setItem(uiLanguageStorageKey, 'en');
    const { result } = renderHook(() => useStationUiLanguage(dashboardPage));
    expect(documentLanguage()).toEqual(['en', 'ltr', 'ltr']);

    act(() => result.current[1]('ar'));

    expect(result.current[0]).toBe('ar');
    expect(window.localStorage.getItem(uiLanguageStorageKey)).toBe('ar');
    expect(documentLanguage()).toEqual(['ar', 'rtl', 'rtl']);
  });

  it('takes over a language that another window stored, and Arabic when the storage is cleared', () => {
    const { result } = renderHook(() => useStationUiLanguage(dashboardPage));

    act(() => {
      window.localStorage.setItem(uiLanguageStorageKey, 'fr');
      window.dispatchEvent(new StorageEvent('storage', { key: uiLanguageStorageKey, newValue: 'fr' }));
    });
    expect(result.current[0]).toBe('fr');
    expect(documentLanguage()).toEqual(['fr', 'ltr', 'ltr']);

    act(() => {
      window.localStorage.clear();
      window.dispatchEvent(new StorageEvent('storage', { key: null }));
    });
    expect(result.current[0]).toBe('ar');
    expect(window.localStorage.getItem(uiLanguageStorageKey)).toBe('ar');
  });

  it('takes over a language that another window stored after its first read and before it listened, and never writes over it', () => {
    // The start page stores French while the dashboard boots: the dashboard's first read still
    // finds nothing, every later read finds French, and no storage event reaches it.
    window.localStorage.setItem(uiLanguageStorageKey, 'fr');
    const read = vi.spyOn(Storage.prototype, 'getItem').mockImplementationOnce(() => null);
    const written = vi.spyOn(Storage.prototype, 'setItem');

    const { result } = renderHook(() => useStationUiLanguage(dashboardPage));

    expect(read).toHaveBeenCalled();
    expect(result.current[0]).toBe('fr');
    expect(documentLanguage()).toEqual(['fr', 'ltr', 'ltr']);
    expect(window.localStorage.getItem(uiLanguageStorageKey)).toBe('fr');
    expect(written.mock.calls.filter(([key]) => key === uiLanguageStorageKey).map(([, value]) => value)).not.toContain('ar');
  });

  it('on the start page keeps its own language and leaves the body alone', () => {
    window.localStorage.setItem(uiLanguageStorageKey, 'es');
    const startPage = { followOtherPages: false, includeBody: false };
    const { result } = renderHook(() => useStationUiLanguage(startPage));

    act(() => {
      window.localStorage.setItem(uiLanguageStorageKey, 'fr');
      window.dispatchEvent(new StorageEvent('storage', { key: uiLanguageStorageKey }));
    });

    expect(result.current[0]).toBe('es');
    expect(documentLanguage()).toEqual(['es', 'ltr', '']);
  });
});
