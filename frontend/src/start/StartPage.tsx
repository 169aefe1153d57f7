import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { reportFirstPaint } from '../dashboard/firstPaint';
import type { UiLanguage } from '../i18n/languages';
import { applyUiLanguageToDocument, readUiLanguage, saveUiLanguage } from '../i18n/languageStore';
import { getStartStrings } from '../i18n/start/startStrings';
import { failureText } from '../shared/failureText';
import { flipStartTheme, INITIAL_START_THEME, type StartTheme } from '../theme/startTheme';
import { continueToDashboard } from './continueToDashboard';
import { NetworkSetupDialog } from './NetworkSetupDialog';
import { StartCard } from './StartCard';
import { closeCurrentWindow, openDashboardWindow } from './startCommands';
import { TitleBar } from './TitleBar';
import './StartPage.css';

type Failure = { readonly failed: false } | { readonly failed: true; readonly reason: unknown };

const logFailure = (what: string) => (failure: unknown) => console.error(`[start] ${what}:`, failure);

/** The first screen of the window "main": the brand, language and theme, and the way on. */
export function StartPage() {
  const [language, setLanguage] = useState<UiLanguage>(readUiLanguage);
  const [theme, setTheme] = useState<StartTheme>(INITIAL_START_THEME);
  const [setupOpen, setSetupOpen] = useState(false);
  const [failure, setFailure] = useState<Failure>({ failed: false });
  const started = useRef(false);
  const strings = getStartStrings(language);

  useEffect(() => {
    applyUiLanguageToDocument(language, { includeBody: false });
    saveUiLanguage(language);
  }, [language]);

  // As soon as the page has rendered, before its first frame is painted: the window is not on
  // the screen yet, and the answer decides what it will show.
  useLayoutEffect(() => {
    if (started.current) return;
    started.current = true;
    continueToDashboard().then(
      (outcome) => {
        if (outcome.kind === 'setup') setSetupOpen(true);
      },
      (reason: unknown) => setFailure({ failed: true, reason }),
    );
  }, []);

  // The window "main" comes on the screen only once this page is what the user is to see:
  // the set-up dialog, or the failure of the way into the dashboard. A station that goes
  // straight to the dashboard has this window hidden before it was ever shown. Reported as
  // soon as that content has rendered: the shell takes the frame that paints it.
  const staysShown = setupOpen || failure.failed;
  useLayoutEffect(() => {
    if (staysShown) reportFirstPaint();
  }, [staysShown]);

  const onSaved = () => {
    setSetupOpen(false);
    openDashboardWindow().catch(logFailure('the dashboard did not open'));
  };

  // Written in the current language, so that the fallback text follows a later switch.
  const error = failure.failed ? failureText(failure.reason, strings.retryError) : '';

  return (
    <div className={`start-page start-page--${theme}`}>
      <TitleBar
        strings={strings}
        theme={theme}
        language={language}
        onToggleTheme={() => setTheme(flipStartTheme)}
        onLanguage={setLanguage}
        onClose={() => void closeCurrentWindow().catch(logFailure('the window did not close'))}
      />
      <main className="start-page__body">
        <StartCard strings={strings} error={error} />
      </main>
      {/* After the title bar, and drawn below it: the bar stays in reach while the dialog is open. */}
      {setupOpen && <NetworkSetupDialog onSaved={onSaved} />}
    </div>
  );
}
