// The account dialog (new or edit, with the rights matrix) and the delete confirmation.
import type { DashboardStrings, TextDirection } from '../../i18n';
import { rightsSectionIds } from '../../session/sectionRights';
import { type AccountForm, withRight } from './accountForm';
import { BusyButton, Field, Switch } from '../../components';

export interface AccountEditDialogProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  form: AccountForm;
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  onChange: (form: AccountForm) => void;
  onCancel: () => void;
  onSave: () => void;
  saving: boolean;
}

export function AccountEditDialog({ strings, textDir, form, error, onChange, onCancel, onSave, saving }: AccountEditDialogProps) {
  const isNew = form.id <= 0;
  const set = <K extends keyof AccountForm>(key: K, value: AccountForm[K]) => onChange({ ...form, [key]: value });
  return (
    <div className="rm-overlay">
      <div className="rm-modal accounts-modal" role="dialog" aria-modal="true" aria-labelledby="accounts-modal-title" dir={textDir}>
        <div className="rm-header">
          <h3 id="accounts-modal-title">{isNew ? strings.accountsModalNewTitle : strings.accountsModalEditTitle}</h3>
          <button type="button" className="rm-close" aria-label={strings.frameCloseAria} onClick={onCancel}>
            ×
          </button>
        </div>
        <div className="rm-body accounts-modal-body">
          {error !== '' ? (
            <p className="account-login-error" role="alert" dir="auto">
              {error}
            </p>
          ) : null}
          <Field label={strings.accountsFieldDisplayName}>
            <input
              type="text"
              placeholder={strings.accountsPhDisplayName}
              value={form.displayName}
              onChange={(e) => set('displayName', e.target.value)}
            />
          </Field>
          <Field label={strings.accountsFieldLoginId}>
            <input
              type="text"
              placeholder={strings.accountsPhLogin}
              value={form.loginCode}
              onChange={(e) => set('loginCode', e.target.value)}
            />
          </Field>
          <Field label={isNew ? strings.accountsFieldPinNew : strings.accountsFieldPinOptional} required={isNew}>
            <input
              type="password"
              autoComplete="new-password"
              placeholder={isNew ? strings.accountsPhPinNew : strings.accountsPhPinOptional}
              value={form.pin}
              onChange={(e) => set('pin', e.target.value)}
            />
          </Field>
          <Switch
            id="accounts-opt-active"
            label={strings.accountsActiveLabel}
            checked={form.active}
            onChange={(on) => set('active', on)}
          />
          <Switch
            id="accounts-opt-admin"
            label={strings.accountsAdminToggle}
            checked={form.isAdmin}
            onChange={(on) => set('isAdmin', on)}
          />
          {form.isAdmin ? null : (
            <div className="accounts-perm-card">
              <h4>{strings.accountsPermMatrix}</h4>
              <table className="accounts-perm-table">
                <thead>
                  <tr>
                    <th />
                    <th>{strings.accountsPermView}</th>
                    <th>{strings.accountsPermEdit}</th>
                  </tr>
                </thead>
                <tbody>
                  {rightsSectionIds.map((id) => (
                    <tr key={id}>
                      <th scope="row">{strings.frameSidebar[id]}</th>
                      <td>
                        <input
                          type="checkbox"
                          aria-label={`${strings.frameSidebar[id]} — ${strings.accountsPermView}`}
                          checked={form.matrix[id].view}
                          onChange={(e) => set('matrix', withRight(form.matrix, id, 'view', e.target.checked))}
                        />
                      </td>
                      <td>
                        <input
                          type="checkbox"
                          aria-label={`${strings.frameSidebar[id]} — ${strings.accountsPermEdit}`}
                          checked={form.matrix[id].edit}
                          disabled={!form.matrix[id].view}
                          onChange={(e) => set('matrix', withRight(form.matrix, id, 'edit', e.target.checked))}
                        />
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {strings.accountsCancelBtn}
          </button>
          <BusyButton loading={saving} onClick={onSave}>
            {strings.accountsSaveBtn}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}

export interface AccountDeleteDialogProps {
  strings: DashboardStrings;
  busy: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

export function AccountDeleteDialog({ strings, busy, onCancel, onConfirm }: AccountDeleteDialogProps) {
  return (
    <div className="rm-overlay">
      <div className="rm-modal rm-confirm-modal" role="dialog" aria-modal="true" aria-label={strings.accountsDeleteBtn}>
        <div className="rm-header">
          <h3>{strings.accountsDeleteBtn}</h3>
          <button type="button" className="rm-close" aria-label={strings.accountsCancelBtn} onClick={onCancel}>
            ×
          </button>
        </div>
        <div className="rm-body">
          <p className="rm-confirm-message">{strings.accountsDeleteConfirm}</p>
        </div>
        <div className="rm-footer rm-confirm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {strings.accountsCancelBtn}
          </button>
          <button type="button" className="rm-btn rm-btn-danger" disabled={busy} onClick={onConfirm}>
            {strings.accountsDeleteBtn}
          </button>
        </div>
      </div>
    </div>
  );
}
