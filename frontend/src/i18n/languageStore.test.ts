import { afterEach, describe, expect, it, vi } from 'vitest';
import { textDirection, uiLanguages } from './languages';
import {
  applyUiLanguageToDocument,
  followStoredUiLanguage,
  readUiLanguage,
  saveUiLanguage,
  uiLanguageStorageKey,
} from './languageStore';

afterEach(() => {
  window.localStorage.clear();
  document.documentElement.removeAttribute('lang');
  document.documentElement.removeAttribute('dir');
  document.body.removeAttribute('dir');
});

function notify(key: string | null) {
  const init = { key, newValue: 'fr', storageArea: window.localStorage };
  window.dispatchEvent(new StorageEvent('storage', init));
}

const documentLanguage = () => [
  document.documentElement.lang,
  document.documentElement.dir,
  document.body.dir,
];

describe('textDirection', () => {
  it.each([
    ['ar', 'rtl'],
    ['fr', 'ltr'],
    ['en', 'ltr'],
    ['es', 'ltr'],
  ] as const)('writes %s %s', (code, direction) => {
    expect(textDirection(code)).toBe(direction);
  });
});

describe('readUiLanguage', () => {
  it.each(uiLanguages)('reads the stored code %s', (code) => {
    window.localStorage.setItem('tolvane-language', code);
    expect(readUiLanguage()).toBe(code);
  });

  it.each([
    ['a missing entry', null],
    ['another language', 'de'],
    ['a code in capitals', 'FR'],
    ['a code with blanks', ' fr'],
    ['an empty text', ''],
  ])('counts %s as Arabic', (_, stored) => {
    if (stored !== null) window.localStorage.setItem(uiLanguageStorageKey, stored);
    expect(readUiLanguage()).toBe('ar');
  });

  it('counts a storage that cannot be read as Arabic', () => {
    window.localStorage.setItem(uiLanguageStorageKey, 'es');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readUiLanguage()).toBe('ar');
  });
});

describe('saveUiLanguage', () => {
  it('writes the code under the station’s key', () => {
    saveUiLanguage('es');
    expect(window.localStorage.getItem('tolvane-language')).toBe('es');
  });

  it('ignores a storage that refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => saveUiLanguage('fr')).not.toThrow();
  });
});

describe('followStoredUiLanguage', () => {
  it.each([
    ['names the language entry', uiLanguageStorageKey],
    ['names no key (the storage was cleared)', null],
  ])('reads the entry again when a notification %s', (_, key) => {
    const onLanguage = vi.fn();
    const stop = followStoredUiLanguage(onLanguage);
    window.localStorage.setItem(uiLanguageStorageKey, 'es');

    notify(key);
    stop();

    // The entry as it stands now, not the value the notification carried.
    expect(onLanguage.mock.calls).toEqual([['es']]);
  });

  it('ignores notifications for other entries and stops when asked', () => {
    const onLanguage = vi.fn();
    const stop = followStoredUiLanguage(onLanguage);
    notify('tolvane-night-mode');
    stop();
    notify(uiLanguageStorageKey);

    expect(onLanguage).not.toHaveBeenCalled();
  });
});

describe('applyUiLanguageToDocument', () => {
  it('turns the document element and the body on the dashboard page', () => {
    applyUiLanguageToDocument('ar', { includeBody: true });
    expect(documentLanguage()).toEqual(['ar', 'rtl', 'rtl']);
  });

  it('leaves the body alone on the start page', () => {
    applyUiLanguageToDocument('en', { includeBody: false });
    expect(documentLanguage()).toEqual(['en', 'ltr', '']);
  });
});
