import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  applyNightMode,
  concernsNightMode,
  NIGHT_MODE_KEY,
  readNightMode,
  saveNightMode,
  useNightMode,
} from './nightMode';

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-repair-theme');
  document.body.removeAttribute('data-repair-theme');
});
afterEach(cleanup);

/** A storage whose every access fails, as a web view with storage switched off. */
const brokenStorage = (): Storage => {
  const fail = () => {
    throw new DOMException('denied', 'SecurityError');
  };
  return { getItem: fail, setItem: fail, removeItem: fail, clear: fail, key: fail, length: 0 };
};

const themes = () => [
  document.documentElement.getAttribute('data-repair-theme'),
  document.body.getAttribute('data-repair-theme'),
];

describe('night mode storage', () => {
  it.each([
    ['1', true],
    ['0', false],
    ['true', false],
    [' 1', false],
    [null, false],
  ])('the stored text %j reads as %s', (stored, on) => {
    if (stored !== null) localStorage.setItem(NIGHT_MODE_KEY, stored);
    expect(readNightMode()).toBe(on);
  });

  it.each([
    [true, '1'],
    [false, '0'],
  ])('saving %s stores %j under "tolvane-night-mode"', (on, text) => {
    saveNightMode(on);
    expect(localStorage.getItem('tolvane-night-mode')).toBe(text);
  });

  it('reads a storage that fails as off and ignores a failing write', () => {
    expect(readNightMode(brokenStorage())).toBe(false);
    expect(() => saveNightMode(true, brokenStorage())).not.toThrow();
  });

  it.each([
    [true, 'night'],
    [false, 'day'],
  ])('applying %s sets data-repair-theme %s on html and body', (on, theme) => {
    applyNightMode(on);
    expect(themes()).toEqual([theme, theme]);
  });

  it.each([
    ['tolvane-night-mode', true],
    [null, true],
    ['tolvane-language', false],
  ])('a storage notification for key %j concerns the night mode: %s', (key, concerns) => {
    expect(concernsNightMode({ key })).toBe(concerns);
  });
});

describe('useNightMode', () => {
  it('starts from the store, rewriting a value other than "1" as "0", and applies it', () => {
    localStorage.setItem(NIGHT_MODE_KEY, 'yes');
    const { result } = renderHook(() => useNightMode());

    expect(result.current[0]).toBe(false);
    expect(localStorage.getItem(NIGHT_MODE_KEY)).toBe('0');
    expect(themes()).toEqual(['day', 'day']);
  });

  it('stores and applies every change', () => {
    const { result } = renderHook(() => useNightMode());

    act(() => result.current[1](true));
    expect([result.current[0], localStorage.getItem(NIGHT_MODE_KEY), ...themes()]).toEqual([
      true,
      '1',
      'night',
      'night',
    ]);
    act(() => result.current[1](false));
    expect([result.current[0], localStorage.getItem(NIGHT_MODE_KEY), ...themes()]).toEqual([
      false,
      '0',
      'day',
      'day',
    ]);
  });

  it('follows another window through storage notifications of its key or of a cleared store', () => {
    const { result } = renderHook(() => useNightMode());
    const notify = (key: string | null) => act(() => window.dispatchEvent(new StorageEvent('storage', { key })));

    localStorage.setItem(NIGHT_MODE_KEY, '1');
    notify('tolvane-language');
    expect(result.current[0]).toBe(false);
    notify(NIGHT_MODE_KEY);
    expect(result.current[0]).toBe(true);
    expect(themes()).toEqual(['night', 'night']);
    localStorage.clear();
    notify(null);
    expect(result.current[0]).toBe(false);
    expect(localStorage.getItem(NIGHT_MODE_KEY)).toBe('0');
  });

  it('takes over a value that another window stored after its first read and before it listened, and never writes over it', () => {
    // Another window turns the night mode on while this page boots: the page's first read still
    // finds nothing, every later read finds "1", and no storage notification reaches it.
    localStorage.setItem(NIGHT_MODE_KEY, '1');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementationOnce(() => null);
    const written = vi.spyOn(Storage.prototype, 'setItem');

    const { result } = renderHook(() => useNightMode());

    expect(result.current[0]).toBe(true);
    expect(themes()).toEqual(['night', 'night']);
    expect(localStorage.getItem(NIGHT_MODE_KEY)).toBe('1');
    expect(written.mock.calls.filter(([key]) => key === NIGHT_MODE_KEY).map(([, value]) => value)).not.toContain('0');
  });

  it('stops listening when the page part that used it goes away', () => {
    const add = vi.spyOn(window, 'addEventListener');
    const remove = vi.spyOn(window, 'removeEventListener');
    const { unmount } = renderHook(() => useNightMode());
    const listener = add.mock.calls.find(([type]) => type === 'storage')?.[1];
    unmount();
    expect(listener).toBeTypeOf('function');
    expect(remove).toHaveBeenCalledWith('storage', listener);
  });
});
