// The message box: a title, a message that keeps its line breaks, one OK button. Its close
// button is named like every other dialog's, in the current interface language.
import { useId, type MouseEvent } from 'react';
import { getDashboardStrings } from '../i18n/dashboard';
import { useUiLanguage } from '../i18n/UiLanguageContext';
import './components.css';

export interface InfoModalProps {
  open: boolean;
  title: string;
  message: string;
  okLabel: string;
  onClose: () => void;
  overlayClassName?: string | undefined;
}

const keepInside = (event: MouseEvent) => event.stopPropagation();

export function overlayClasses(extra?: string): string {
  return extra ? `rm-overlay ${extra}` : 'rm-overlay';
}

export function InfoModal({ open, title, message, okLabel, onClose, overlayClassName }: InfoModalProps) {
  const id = useId();
  const closeLabel = getDashboardStrings(useUiLanguage()).frameCloseAria;
  if (!open) return null;
  const titleId = `${id}-title`;
  const messageId = `${id}-message`;
  return (
    <div className={overlayClasses(overlayClassName)}>
      <div
        className="rm-modal rm-confirm-modal"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={messageId}
        onClick={keepInside}
      >
        <div className="rm-header">
          <h2 id={titleId}>{title}</h2>
          <button type="button" className="rm-close" aria-label={closeLabel} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body">
          <p id={messageId} className="rm-confirm-message rm-confirm-message--lines" dir="auto">
            {message}
          </p>
        </div>
        <div className="rm-footer rm-confirm-footer">
          <button type="button" className="rm-btn rm-btn-add" onClick={onClose}>
            {okLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
