// The shop profile card of the settings screen's general tab: the shop's name, fiscal
// identifiers, address, phones, e-mail and logo. While the profile cannot be loaded only the
// reason and a retry show: a blank form saved by mistake would erase the shop's details.
import { ChevronDown, Store } from 'lucide-react';
import { useId, useState } from 'react';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { type StoreProfileTextField, useStoreProfileForm } from './useStoreProfileForm';
import './StoreProfileForm.css';

export interface StoreProfileFormProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  /** True while the settings section is shown. */
  settingsActive: boolean;
}

interface FormField {
  field: StoreProfileTextField;
  label: keyof DashboardStrings;
  wide: boolean;
}

const fields: readonly FormField[] = [
  { field: 'storeName', label: 'settingsStoreProfileFieldStoreName', wide: true },
  { field: 'address', label: 'settingsStoreProfileFieldAddress', wide: true },
  { field: 'nif', label: 'settingsStoreProfileFieldNif', wide: false },
  { field: 'rc', label: 'settingsStoreProfileFieldRc', wide: false },
  { field: 'ai', label: 'settingsStoreProfileFieldAi', wide: false },
  { field: 'nis', label: 'settingsStoreProfileFieldNis', wide: false },
  { field: 'phone', label: 'settingsStoreProfileFieldPhone', wide: true },
  { field: 'email', label: 'settingsStoreProfileFieldEmail', wide: true },
  { field: 'fax', label: 'settingsStoreProfileFieldFax', wide: true },
];

export function StoreProfileForm({ strings, textDir }: StoreProfileFormProps) {
  const form = useStoreProfileForm(strings);
  const [open, setOpen] = useState(true);
  const panelId = useId();
  const { record, loaded } = form;
  const hasLogo = record.logoDataUrl !== '';
  return (
    <article
      className={open ? 'settings-row settings-row--store settings-store-profile settings-store-profile--open' : 'settings-row settings-row--store settings-store-profile'}
      dir={textDir}
    >
      <button
        type="button"
        className="settings-store-profile-trigger"
        aria-expanded={open}
        aria-controls={panelId}
        onClick={() => setOpen((was) => !was)}
      >
        <span className="settings-row-icon">
          <Store size={16} strokeWidth={2.3} aria-hidden="true" />
        </span>
        <span className="settings-store-profile-head-text">
          <h3>{strings.settingsStoreProfileTitle}</h3>
          <p>{strings.settingsStoreProfileDesc}</p>
        </span>
        <ChevronDown className="settings-store-profile-chevron" size={18} aria-hidden="true" />
      </button>
      {open && (
        <div id={panelId} className="settings-store-profile-panel" role="region" aria-label={strings.settingsStoreProfileTitle}>
          {form.loadError !== null ? (
            <div className="settings-store-load-error" role="alert">
              <p className="settings-store-logo-error">{strings.settingsStoreProfileLoadError(form.loadError)}</p>
              <button type="button" className="secondary-btn" onClick={() => void form.load()}>
                {strings.settingsStoreProfileRetry}
              </button>
            </div>
          ) : (
            !loaded && <p className="settings-store-hint">…</p>
          )}
          {loaded && (
            <>
              <div className="settings-store-grid">
                {fields.map(({ field, label, wide }) => (
                  <label key={field} className={wide ? 'settings-store-field settings-store-field--span-2' : 'settings-store-field'}>
                    <span>{strings[label] as string}</span>
                    <input
                      type={field === 'email' ? 'email' : 'text'}
                      // Typed text takes its own direction; an empty field (its placeholder) the page's.
                      dir={record[field] === '' ? undefined : 'auto'}
                      autoComplete={field === 'email' ? 'email' : undefined}
                      placeholder={field === 'storeName' ? strings.settingsStoreProfilePhStoreName : undefined}
                      value={record[field]}
                      onChange={(event) => form.setField(field, event.target.value)}
                    />
                  </label>
                ))}
                <div className="settings-store-field settings-store-field--span-4 settings-store-logo-block">
                  <span>{strings.settingsStoreProfileFieldLogo}</span>
                  <div className="settings-store-logo-row">
                    <div className="settings-store-logo-preview">
                      {hasLogo ? (
                        <img src={record.logoDataUrl} alt={strings.settingsStoreProfileFieldLogo} />
                      ) : (
                        <span className="settings-store-logo-placeholder">{strings.settingsStoreProfileLogoEmpty}</span>
                      )}
                    </div>
                    <div className="settings-store-logo-actions">
                      <input
                        ref={form.fileInput}
                        type="file"
                        accept="image/*"
                        hidden
                        className="settings-store-logo-input"
                        data-testid="store-logo-input"
                        onChange={(event) => void form.pickLogo(event.target.files)}
                      />
                      <button
                        type="button"
                        className="secondary-btn settings-store-logo-pick"
                        onClick={() => form.fileInput.current?.click()}
                      >
                        {strings.settingsStoreProfileLogoPick}
                      </button>
                      {hasLogo && (
                        <button type="button" className="secondary-btn settings-store-logo-remove" onClick={form.removeLogo}>
                          {strings.settingsStoreProfileLogoRemove}
                        </button>
                      )}
                    </div>
                  </div>
                  <p className="settings-store-hint">{strings.settingsStoreProfileHint}</p>
                  {form.logoError !== null && <p className="settings-store-logo-error">{form.logoError}</p>}
                </div>
              </div>
              <div className="settings-store-footer">
                {form.savedShown && (
                  <span className="settings-store-saved-msg" role="status">
                    {strings.settingsStoreProfileSaved}
                  </span>
                )}
                {form.saveError !== null && <p className="settings-store-logo-error">{form.saveError}</p>}
                <button
                  type="button"
                  className="primary-btn settings-store-save-btn"
                  disabled={!loaded || form.saving}
                  onClick={() => void form.save()}
                >
                  {form.saving ? '…' : strings.settingsStoreProfileSaveBtn}
                </button>
              </div>
            </>
          )}
        </div>
      )}
    </article>
  );
}
