// A button that shows a spinner and refuses clicks while its action runs.
import type { ButtonHTMLAttributes, ReactNode } from 'react';
import './components.css';

export type BusyButtonVariant = 'add' | 'neutral' | 'danger';

export interface BusyButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  loading?: boolean | undefined;
  icon?: ReactNode | undefined;
  variant?: BusyButtonVariant | undefined;
}

export function busyButtonClass(variant: BusyButtonVariant, loading: boolean, className?: string): string {
  const parts = ['rm-btn', `rm-btn-${variant}`];
  if (loading) parts.push('is-loading');
  if (className) parts.push(className);
  return parts.join(' ');
}

export function BusyButton({
  loading = false,
  disabled = false,
  className,
  children,
  icon,
  variant = 'add',
  type = 'button',
  ...rest
}: BusyButtonProps) {
  return (
    <button
      {...rest}
      type={type}
      className={busyButtonClass(variant, loading, className)}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
    >
      {loading ? (
        <span className="rm-btn-loading-content">
          <span className="rm-btn-spinner" aria-hidden="true" />
          {children}
        </span>
      ) : (
        <>
          {icon}
          {children}
        </>
      )}
    </button>
  );
}
