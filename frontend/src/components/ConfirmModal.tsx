// The confirmation box before a destructive action. It never closes itself: the owner
// closes it, usually inside onConfirm.
import { type MouseEvent } from 'react';
import { overlayClasses } from './InfoModal';
import './components.css';

export interface ConfirmModalProps {
  open: boolean;
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel: string;
  onConfirm: () => void;
  onClose: () => void;
  overlayClassName?: string | undefined;
  /** The accessible name of the box; the title when not given. */
  ariaLabel?: string | undefined;
  /** The accessible name of the close button; cancelLabel when not given. */
  closeLabel?: string | undefined;
}

const keepInside = (event: MouseEvent) => event.stopPropagation();

export function ConfirmModal({
  open,
  title,
  message,
  confirmLabel,
  cancelLabel,
  onConfirm,
  onClose,
  overlayClassName,
  ariaLabel,
  closeLabel,
}: ConfirmModalProps) {
  if (!open) return null;
  return (
    <div className={overlayClasses(overlayClassName)}>
      <div
        className="rm-modal rm-confirm-modal"
        role="dialog"
        aria-modal="true"
        aria-label={ariaLabel || title}
        onClick={keepInside}
      >
        <div className="rm-header">
          <h2>{title}</h2>
          <button type="button" className="rm-close" aria-label={closeLabel || cancelLabel} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body">
          <p className="rm-confirm-message" dir="auto">
            {message}
          </p>
        </div>
        <div className="rm-footer rm-confirm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onClose}>
            {cancelLabel}
          </button>
          <button type="button" className="rm-btn rm-btn-danger" onClick={onConfirm}>
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
