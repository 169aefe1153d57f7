import { Languages, Moon } from 'lucide-react';
import type { ReactNode } from 'react';
import type { DashboardStrings, TextDirection, UiLanguage } from '../i18n';

/** The tabs of the settings card. */
export type SettingsTab = 'general' | 'accounts';

export interface SettingsFrameProps {
  strings: DashboardStrings;
  dir: TextDirection;
  tab: SettingsTab;
  isAdmin: boolean;
  /** The operator may edit `settings`: the shop and updater panels are offered. */
  canEditSettings: boolean;
  night: boolean;
  language: UiLanguage;
  onTab: (tab: SettingsTab) => void;
  onNight: (on: boolean) => void;
  onLanguage: (language: UiLanguage) => void;
  /** The account administration, shown on the accounts tab. */
  accountsPanel: ReactNode;
  /** The station's network panel, shown on the general tab to every operator. */
  networkPanel?: ReactNode;
  /** The shop profile card, the first row of the general tab, for operators who may edit `settings`. */
  shopProfilePanel?: ReactNode;
  /** The updater panel, after the network panel, for operators who may edit `settings`. */
  updaterPanel?: ReactNode;
  /** The backup panel, the last rows of the general tab, for administrators. */
  backupPanel?: ReactNode;
}

const chips = [
  ['ar', 'settingsLangChipAr'],
  ['fr', 'settingsLangChipFr'],
  ['en', 'settingsLangChipEn'],
  ['es', 'settingsLangChipEs'],
] as const satisfies readonly (readonly [UiLanguage, keyof DashboardStrings])[];

/**
 * The settings card: the general tab with the station's panels and the two display rows, and
 * for administrators the accounts tab. The shop profile, LAN, updater, backup and account panels
 * belong to their own screens; each has its slot here.
 */
export function SettingsFrame(props: SettingsFrameProps) {
  const { strings, tab, isAdmin } = props;
  const showAccounts = tab === 'accounts' && isAdmin;
  return (
    <section className="table-card settings-card" aria-label={strings.settingsCardAria} dir={props.dir}>
      <div className="settings-tabs">
        <button
          type="button"
          className={!showAccounts ? 'settings-tab settings-tab--active' : 'settings-tab'}
          onClick={() => props.onTab('general')}
        >
          {strings.settingsTabGeneral}
        </button>
        {isAdmin && (
          <button
            type="button"
            className={showAccounts ? 'settings-tab settings-tab--active' : 'settings-tab'}
            onClick={() => props.onTab('accounts')}
          >
            {strings.settingsTabAccounts}
          </button>
        )}
      </div>
      {showAccounts ? (
        props.accountsPanel
      ) : (
        <>
          <div className="table-header settings-header">
            <h2>{strings.settingsGeneralTitle}</h2>
          </div>
          <div className="settings-list">
            {props.canEditSettings && (
              <div className="settings-slot" data-slot="shop-profile">
                {props.shopProfilePanel}
              </div>
            )}
            <div className="settings-slot" data-slot="lan">
              {props.networkPanel}
            </div>
            {props.canEditSettings && (
              <div className="settings-slot" data-slot="updater">
                {props.updaterPanel}
              </div>
            )}
            <article className="settings-row settings-row--night">
              <span className="settings-row-icon">
                <Moon size={16} strokeWidth={2.3} aria-hidden="true" />
              </span>
              <div className="settings-row-text">
                <h3>{strings.settingsNightTitle}</h3>
                <p>{strings.settingsNightDesc}</p>
              </div>
              <label className="settings-switch" aria-label={strings.settingsNightSwitchAria}>
                <input type="checkbox" checked={props.night} onChange={() => props.onNight(!props.night)} />
                <span className="settings-switch-slider" />
              </label>
            </article>
            <article className="settings-row settings-row--lang">
              <span className="settings-row-icon">
                <Languages size={16} strokeWidth={2.3} aria-hidden="true" />
              </span>
              <div className="settings-row-text">
                <h3>{strings.settingsLangTitle}</h3>
                <p>{strings.settingsLangDesc}</p>
              </div>
              <div className="settings-lang-chips">
                {chips.map(([code, key]) => (
                  <button
                    key={code}
                    type="button"
                    lang={code}
                    className={
                      code === props.language ? 'settings-lang-chip settings-lang-chip--active' : 'settings-lang-chip'
                    }
                    onClick={() => props.onLanguage(code)}
                  >
                    {strings[key]}
                  </button>
                ))}
              </div>
            </article>
            {isAdmin && (
              <div className="settings-slot" data-slot="backup">
                {props.backupPanel}
              </div>
            )}
          </div>
        </>
      )}
    </section>
  );
}
