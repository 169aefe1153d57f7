import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { openDashboardWindow } from './openDashboard';
import { StartPage } from './StartPage';

const invoke = vi.hoisted(() => vi.fn<(cmd: string) => Promise<unknown>>());
vi.mock('../ipc', () => ({ invoke }));

afterEach(() => {
  cleanup();
  invoke.mockReset();
  vi.useRealTimers();
});

const openButton = () => screen.getByRole('button');

describe('StartPage', () => {
  it('shows the brand mark and the product name', () => {
    render(<StartPage openDashboard={() => Promise.resolve(null)} />);

    expect(screen.getByRole('img', { name: 'Logo QX' }).getAttribute('src')).toBe('/qx-mark.svg');
    expect(screen.getByText('Tolvane')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps the button disabled while the dashboard opens and shows no alert after success', async () => {
    let finish: (value: null) => void = () => {};
    const openDashboard = vi.fn(() => new Promise<null>((resolve) => (finish = resolve)));
    render(<StartPage openDashboard={openDashboard} />);

    fireEvent.click(openButton());
    expect(openButton().hasAttribute('disabled')).toBe(true);
    await act(async () => finish(null));

    expect(openDashboard).toHaveBeenCalledOnce();
    expect(openButton().hasAttribute('disabled')).toBe(false);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['a rejection text', 'Unable to open dashboard window: no display', 'Unable to open dashboard window: no display'],
    ['an error with a message', new Error('boom'), 'boom'],
    ['a failure without text', { code: 3 }, 'حدث خطأ، يرجى المحاولة مرة أخرى'],
  ])('shows %s in the alert line', async (_, failure, shown) => {
    render(<StartPage openDashboard={() => Promise.reject(failure)} />);

    await act(async () => fireEvent.click(openButton()));
    expect(screen.getByRole('alert').textContent).toBe(shown);
  });

  it('clears the previous failure when the user tries again', async () => {
    const openDashboard = vi.fn<() => Promise<unknown>>()
      .mockRejectedValueOnce('first failure')
      .mockResolvedValueOnce(null);
    render(<StartPage openDashboard={openDashboard} />);

    await act(async () => fireEvent.click(openButton()));
    expect(screen.getByRole('alert').textContent).toBe('first failure');
    await act(async () => fireEvent.click(openButton()));
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('openDashboardWindow', () => {
  it('calls open_dashboard_window and resolves with its result', async () => {
    invoke.mockResolvedValueOnce(null);

    await expect(openDashboardWindow()).resolves.toBeNull();
    expect(invoke).toHaveBeenCalledWith('open_dashboard_window');
  });

  it('gives up after 20 s with "dashboard_open_timeout", on the page too', async () => {
    vi.useFakeTimers();
    invoke.mockReturnValue(new Promise(() => {}));
    render(<StartPage openDashboard={openDashboardWindow} />);

    fireEvent.click(openButton());
    await act(async () => vi.advanceTimersByTime(19_999));
    expect(screen.queryByRole('alert')).toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.getByRole('alert').textContent).toBe('dashboard_open_timeout');
  });

  it('passes a rejection through unchanged before the time limit', async () => {
    invoke.mockRejectedValueOnce('Command open_dashboard_window not allowed by ACL');

    await expect(openDashboardWindow()).rejects.toBe('Command open_dashboard_window not allowed by ACL');
  });
});
