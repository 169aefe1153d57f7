import type { ChangeEventHandler, FocusEvent, FocusEventHandler, InputHTMLAttributes } from 'react';

export interface NumberFieldProps
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'onFocus'> {
  value: number | string;
  /** Every change, unchanged: the form turns the text into a number itself. */
  onChange: ChangeEventHandler<HTMLInputElement>;
  /** Show an empty field for a zero, so that it never has to be deleted before typing. */
  hideZero?: boolean;
  onFocus?: FocusEventHandler<HTMLInputElement>;
}

/** Whether the field shows nothing for this value when zeros are hidden. */
export function isHiddenZero(value: number | string): boolean {
  if (typeof value === 'number') return value === 0;
  const text = value.trim();
  return text === '' || text === '0';
}

/** The numeric input in which amounts and quantities are typed. */
export function NumberField({ value, onChange, hideZero = true, onFocus, type = 'number', ...rest }: NumberFieldProps) {
  const shown = hideZero && isHiddenZero(value) ? '' : String(value);
  const selectAll = (event: FocusEvent<HTMLInputElement>) => {
    event.currentTarget.select();
    onFocus?.(event);
  };
  return <input {...rest} type={type} value={shown} onChange={onChange} onFocus={selectAll} />;
}
