// The dialog of a drawer action (open, close, re-count): its title and text, the counted
// amount, the expected balance and the difference with the count when the drawer's state is
// known, and for a close the choice to set the opening balance on the count. Props in, markup
// out, no calls.
import type { CashRegisterStateDto } from '../../commands/records';
import { BusyButton, Field } from '../../components';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { signedAmount } from './cashFigures';
import { countedAmount } from './cashJournal';
import type { DrawerDialog } from './useCashScreen';

export interface CashDrawerDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  dialog: DrawerDialog;
  drawer: CashRegisterStateDto | null;
  busy: boolean;
  onChange: (dialog: DrawerDialog) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

export function CashDrawerDialog({ strings, dir, formatDzd, dialog, drawer, busy, onChange, onConfirm, onCancel }: CashDrawerDialogProps) {
  const texts = {
    open: [strings.cashSessionModalOpenTitle, strings.cashSessionModalOpenSub, strings.cashSessionConfirmOpen],
    close: [strings.cashSessionModalCloseTitle, strings.cashSessionModalCloseSub, strings.cashSessionConfirmClose],
    reconcile: [strings.cashSessionModalReconcileTitle, strings.cashSessionModalReconcileSub, strings.cashSessionConfirmReconcile],
  }[dialog.action];
  const [title, sub, confirm] = texts as [string, string, string];
  const expected = dialog.action === 'open' || drawer === null ? null : drawer.computedExpectedBalanceDzd;
  const counted = dialog.counted.trim() === '' ? null : countedAmount(dialog.counted);
  const difference = dialog.action === 'close' && expected !== null && counted !== null ? counted - expected : null;
  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal cash-drawer-modal" role="dialog" aria-modal="true" aria-labelledby="cash-drawer-title" dir={dir}>
        <div className="rm-header">
          <div>
            <p className="cash-eyebrow">{strings.cashSessionTitle}</p>
            <h3 id="cash-drawer-title">{title}</h3>
          </div>
          <button type="button" className="rm-close" aria-label={strings.cashCloseAria} disabled={busy} onClick={onCancel}>
            ×
          </button>
        </div>
        <form
          className="rm-body list-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            onConfirm();
          }}
        >
          <p className="cash-modal-sub">{sub}</p>
          {expected === null ? null : (
            <p className="cash-expected" data-expected="">
              {strings.cashSessionExpectedBook}: <bdi>{formatDzd(expected)}</bdi>
            </p>
          )}
          <Field label={strings.cashSessionCountedLabel}>
            <input
              type="text"
              inputMode="decimal"
              dir="ltr"
              placeholder="0"
              value={dialog.counted}
              onChange={(e) => onChange({ ...dialog, counted: e.target.value })}
            />
          </Field>
          {difference === null ? null : (
            <p className={difference >= 0 ? 'cash-diff diff-ok' : 'cash-diff diff-warn'} data-difference="">
              {strings.cashSessionDiff}: <bdi>{signedAmount(difference, formatDzd)}</bdi>
            </p>
          )}
          {dialog.action === 'close' ? (
            <label className="cash-sync">
              <input type="checkbox" checked={dialog.syncBooks} onChange={(e) => onChange({ ...dialog, syncBooks: e.target.checked })} />
              <span>{strings.cashSessionSyncBooks}</span>
            </label>
          ) : null}
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" disabled={busy} onClick={onCancel}>
            {strings.cashCancel}
          </button>
          <BusyButton loading={busy} onClick={onConfirm}>
            {confirm}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}
