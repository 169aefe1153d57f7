// An on/off option: its label, then a checkbox drawn as a track with a knob, announced as a switch.
import { type ReactNode, useId } from 'react';
import './Switch.css';

export interface SwitchProps {
  label: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  /** The base of the label's id; one of React's own when absent. */
  id?: string;
  className?: string;
}

export function Switch({ label, checked, onChange, disabled = false, id, className }: SwitchProps) {
  const ownId = useId();
  const labelId = `${id ?? ownId}-label`;
  return (
    <div className={className === undefined ? 'switch' : `switch ${className}`}>
      <span id={labelId}>{label}</span>
      <input
        type="checkbox"
        role="switch"
        className="switch-control"
        aria-labelledby={labelId}
        checked={checked}
        disabled={disabled}
        onChange={(e) => onChange(e.target.checked)}
      />
    </div>
  );
}
