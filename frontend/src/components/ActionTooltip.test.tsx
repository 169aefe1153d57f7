import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ActionTooltip } from './ActionTooltip';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function Page({ overlay = false }: { overlay?: boolean }) {
  return (
    <>
      <div className="dash-main">
        <button type="button" className="table-action-btn" aria-label="  Modifier  ">
          <svg data-testid="edit-icon" />
        </button>
        <button type="button" className="rm-icon-btn" aria-label="Supprimer" disabled>
          x
        </button>
        <button type="button" className="gd-icon-btn" aria-label="   ">
          y
        </button>
        <button type="button" className="plain-btn" aria-label="Plain">
          z
        </button>
        <span data-testid="outside">text</span>
      </div>
      {overlay ? (
        <div className="rm-overlay">
          <button type="button" className="rm-close" aria-label="Fermer">
            ×
          </button>
        </div>
      ) : null}
    </>
  );
}

const tip = () => screen.queryByRole('tooltip');

describe('ActionTooltip', () => {
  it('shows the trimmed name over an icon button and hides it when the pointer leaves', () => {
    render(
      <>
        <Page />
        <ActionTooltip />
      </>,
    );
    fireEvent.mouseOver(screen.getByTestId('edit-icon'));
    expect(tip()?.textContent).toBe('Modifier');
    expect(tip()?.className).toBe('action-tooltip-floating');
    expect(tip()?.parentElement).toBe(document.body);
    fireEvent.mouseOut(screen.getByTestId('edit-icon'), {
      relatedTarget: screen.getByRole('button', { name: 'Modifier' }),
    });
    expect(tip()).not.toBeNull();
    fireEvent.mouseOut(screen.getByRole('button', { name: 'Modifier' }), { relatedTarget: screen.getByTestId('outside') });
    expect(tip()).toBeNull();
  });

  it('follows the focus', () => {
    render(
      <>
        <Page />
        <ActionTooltip />
      </>,
    );
    fireEvent.focusIn(screen.getByRole('button', { name: 'Modifier' }));
    expect(tip()?.textContent).toBe('Modifier');
    fireEvent.focusOut(screen.getByRole('button', { name: 'Modifier' }), { relatedTarget: screen.getByText('z') });
    expect(tip()).toBeNull();
  });

  it.each([['Supprimer'], ['   '], ['Plain']])('gives no tooltip to the button %j', (name) => {
    render(
      <>
        <Page />
        <ActionTooltip />
      </>,
    );
    const button = [...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === name)!;
    fireEvent.mouseOver(button);
    expect(tip()).toBeNull();
  });

  it('watches an overlay that appears later and removes its markers when it goes away', async () => {
    vi.useFakeTimers();
    function Shell() {
      const [overlay, setOverlay] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOverlay(true)}>
            open
          </button>
          <Page overlay={overlay} />
        </>
      );
    }
    const { rerender } = render(
      <>
        <Shell />
        <ActionTooltip />
      </>,
    );
    const main = document.querySelector('.dash-main')!;
    expect(main.getAttribute('data-action-tooltip-root')).toBe('1');
    fireEvent.click(screen.getByText('open'));
    await act(() => vi.advanceTimersByTimeAsync(0));
    const overlay = document.querySelector('.rm-overlay')!;
    expect(overlay.getAttribute('data-action-tooltip-root')).toBe('1');
    fireEvent.mouseOver(screen.getByRole('button', { name: 'Fermer' }));
    expect(tip()?.textContent).toBe('Fermer');
    rerender(<Shell />);
    expect(tip()).toBeNull();
    expect(main.isConnected && overlay.isConnected).toBe(true);
    expect(document.querySelectorAll('[data-action-tooltip-root]')).toHaveLength(0);
    fireEvent.mouseOver(screen.getByRole('button', { name: 'Fermer' }));
    expect(tip()).toBeNull();
  });
});
