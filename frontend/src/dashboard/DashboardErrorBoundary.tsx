import { Component, type ErrorInfo, type ReactNode } from 'react';

export const RENDER_ERROR_TITLE = 'Erreur de rendu du tableau de bord';

type State = { failed: false } | { failed: true; error: unknown };

function describe(error: unknown): string {
  if (typeof error === 'object' && error !== null && 'stack' in error && typeof error.stack === 'string') {
    if (error.stack !== '') return error.stack;
  }
  return String(error);
}

/**
 * Shows a render error of the dashboard instead of a blank page, and has the boot
 * reporter replace the page with its diagnostic screen.
 */
export class DashboardErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { failed: true, error };
  }

  override componentDidCatch(error: unknown, _info: ErrorInfo): void {
    const showDiag = window.__TOLVANE_SHOW_DIAG;
    if (typeof showDiag === 'function') showDiag(RENDER_ERROR_TITLE);
    console.error('[dashboard] render error:', describe(error));
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div dir="ltr" style={{ padding: 24, fontFamily: 'system-ui, sans-serif', color: '#b00020' }}>
        <h2>{RENDER_ERROR_TITLE}</h2>
        <pre style={{ whiteSpace: 'pre-wrap', wordBreak: 'break-word', color: '#12223f' }}>
          {describe(this.state.error)}
        </pre>
      </div>
    );
  }
}
