// One form field: its label (with the required star), the control, and below it a hint or the
// field's error. The label wraps the control, so the control takes the label's text as its name.
import { cloneElement, isValidElement, type ReactElement, type ReactNode, useId } from 'react';
import { RequiredMark } from './RequiredMark';
import './Field.css';

export interface FieldProps {
  label: ReactNode;
  required?: boolean;
  /** A line under the control; the error takes its place while there is one. */
  hint?: ReactNode;
  error?: ReactNode;
  /** The control: an input, a select or a textarea. */
  children: ReactElement<{ 'aria-describedby'?: string; 'aria-invalid'?: boolean }>;
  className?: string;
}

const present = (node: ReactNode) => node !== undefined && node !== null && node !== false && node !== '';

export function Field({ label, required = false, hint, error, children, className }: FieldProps) {
  const noteId = useId();
  const hasError = present(error);
  const note = hasError ? error : hint;
  const hasNote = present(note);
  const control =
    isValidElement(children) && hasNote
      ? cloneElement(children, { 'aria-describedby': noteId, ...(hasError ? { 'aria-invalid': true } : {}) })
      : children;
  // The note stays outside the label, so that it describes the control without joining its name.
  return (
    <div className={className === undefined ? 'field' : `field ${className}`}>
      <label className="field-label">
        {label}
        {required ? <RequiredMark /> : null}
        {control}
      </label>
      {hasNote ? (
        <span id={noteId} className={hasError ? 'field-error' : 'field-hint'}>
          {note}
        </span>
      ) : null}
    </div>
  );
}
