import { Moon, Sun, X } from 'lucide-react';
import { useId } from 'react';
import type { UiLanguage } from '../i18n/languages';
import { type StartStrings, startLanguageChoices } from '../i18n/start/startStrings';
import type { StartTheme } from '../theme/startTheme';

export interface TitleBarProps {
  strings: StartStrings;
  theme: StartTheme;
  language: UiLanguage;
  onToggleTheme: () => void;
  onLanguage: (code: UiLanguage) => void;
  onClose: () => void;
}

/**
 * The window's own title bar (the window has no system frame): pressing the free area
 * moves the window, a double press maximizes or restores it; its controls keep their clicks.
 */
export function TitleBar({ strings, theme, language, onToggleTheme, onLanguage, onClose }: TitleBarProps) {
  const selectId = useId();
  const themeLabel = theme === 'dark' ? strings.themeToLight : strings.themeToDark;
  const choose = (value: string) => {
    const choice = startLanguageChoices.find(({ code }) => code === value);
    if (choice !== undefined) onLanguage(choice.code);
  };

  return (
    <header className="title-bar" dir="ltr" data-tolvane-drag-region="">
      <div className="title-bar__drag" />
      <button type="button" className="title-bar__button" title={themeLabel} aria-label={themeLabel} onClick={onToggleTheme}>
        {theme === 'dark' ? <Sun size={16} aria-hidden="true" /> : <Moon size={16} aria-hidden="true" />}
      </button>
      <label className="visually-hidden" htmlFor={selectId}>
        Language
      </label>
      <select
        id={selectId}
        className="title-bar__language"
        aria-label="Language"
        value={language}
        onChange={(event) => choose(event.target.value)}
      >
        {startLanguageChoices.map(({ code, label }) => (
          <option key={code} value={code} lang={code}>
            {label}
          </option>
        ))}
      </select>
      <button
        type="button"
        className="title-bar__button title-bar__button--close"
        title={strings.close}
        aria-label={strings.close}
        onClick={onClose}
      >
        <X size={16} aria-hidden="true" />
      </button>
    </header>
  );
}
