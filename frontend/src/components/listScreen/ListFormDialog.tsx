// The frame of a list screen's record form: the dialog with its title and close button, the
// refusal of the last save above the fields, Enter saving as the save button does, and the
// footer's cancel and save. The fields are the screen's own. Props in, markup out, no calls.
import type { ReactNode } from 'react';
import type { TextDirection } from '../../i18n';
import { BusyButton } from '../BusyButton';

interface ListFormDialogProps {
  dir: TextDirection;
  /** The id of the title, which names the dialog. */
  titleId: string;
  title: string;
  closeAria: string;
  cancelLabel: string;
  saveLabel: string;
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  saving: boolean;
  onCancel: () => void;
  onSave: () => void;
  children: ReactNode;
  /** The dialog's own class beside list-modal (a wider form, say). */
  className?: string;
}

export function ListFormDialog({ dir, titleId, title, closeAria, cancelLabel, saveLabel, error, saving, onCancel, onSave, children, className }: ListFormDialogProps) {
  return (
    <div className="rm-overlay">
      <div className={className === undefined ? 'rm-modal list-modal' : `rm-modal list-modal ${className}`} role="dialog" aria-modal="true" aria-labelledby={titleId} dir={dir}>
        <div className="rm-header">
          <h3 id={titleId}>{title}</h3>
          <button type="button" className="rm-close" aria-label={closeAria} onClick={onCancel}>
            ×
          </button>
        </div>
        <form
          className="rm-body list-modal-body"
          onSubmit={(e) => {
            e.preventDefault();
            onSave();
          }}
        >
          {error !== '' ? (
            <p className="list-error" role="alert" dir="auto">
              {error}
            </p>
          ) : null}
          {children}
          {/* Enter in a field saves, as the save button does. */}
          <button type="submit" hidden tabIndex={-1} aria-hidden="true" />
        </form>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onCancel}>
            {cancelLabel}
          </button>
          <BusyButton loading={saving} onClick={onSave}>
            {saveLabel}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}
