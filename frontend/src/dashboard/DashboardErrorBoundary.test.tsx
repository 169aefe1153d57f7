import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, type MockInstance, vi } from 'vitest';
import { DashboardErrorBoundary } from './DashboardErrorBoundary';

function Failing({ failure }: { failure: unknown }): never {
  throw failure;
}

let errors: MockInstance<Console['error']>;

beforeEach(() => {
  errors = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  delete window.__TOLVANE_SHOW_DIAG;
});

const withStack = Object.assign(new Error('sections is undefined'), { stack: 'TypeError: sections is undefined\n    at AppShell' });

describe('DashboardErrorBoundary', () => {
  it('renders its children while nothing fails', () => {
    render(
      <DashboardErrorBoundary>
        <p>sections</p>
      </DashboardErrorBoundary>,
    );
    expect(screen.getByText('sections')).toBeTruthy();
    expect(screen.queryByRole('heading')).toBeNull();
  });

  it.each([
    ['an error with its stack', withStack, 'TypeError: sections is undefined\n    at AppShell'],
    ['a thrown text', 'boom', 'boom'],
    ['an error without a stack', Object.assign(new Error('bad'), { stack: '' }), 'Error: bad'],
  ])('shows %s and brings up the diagnostic screen', (_, failure, shown) => {
    const showDiag = vi.fn<(title: string) => void>();
    window.__TOLVANE_SHOW_DIAG = showDiag;
    const { container } = render(
      <DashboardErrorBoundary>
        <Failing failure={failure} />
      </DashboardErrorBoundary>,
    );

    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Erreur de rendu du tableau de bord');
    expect(container.querySelector('pre')?.textContent).toBe(shown);
    expect(showDiag.mock.calls).toEqual([['Erreur de rendu du tableau de bord']]);
    expect(errors.mock.calls).toContainEqual(['[dashboard] render error:', shown]);
  });

  it('shows the error itself when the boot reporter is missing', () => {
    render(
      <DashboardErrorBoundary>
        <Failing failure={withStack} />
      </DashboardErrorBoundary>,
    );
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Erreur de rendu du tableau de bord');
  });
});
