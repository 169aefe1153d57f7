import { cleanup, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const emit = vi.hoisted(() => vi.fn<(event: string, payload?: unknown) => Promise<void>>());
vi.mock('../ipc', () => ({ emit }));

beforeEach(() => {
  vi.resetModules();
  emit.mockReset();
  delete window.__TOLVANE_DASH_READY;
  document.body.innerHTML = '<div id="root"><div class="dash-boot-loader"></div></div>';
});

afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
});

describe('dashboard page entry', () => {
  it('replaces the boot loader with the frame and reports ready exactly once', async () => {
    emit.mockResolvedValue(undefined);
    await import('./main');

    await waitFor(() => expect(screen.getByRole('main')).toBeTruthy());
    expect(document.querySelector('.dash-boot-loader')).toBeNull();
    expect(screen.getByRole('img', { name: 'Logo QX' })).toBeTruthy();
    expect(screen.getByRole('main').childElementCount).toBe(0);
    expect(window.__TOLVANE_DASH_READY).toBe(true);
    expect(emit.mock.calls).toEqual([['dashboard-ready']]);
  });

  it('logs a failed readiness report instead of leaving it unhandled', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    emit.mockRejectedValue('Command plugin:event|emit not allowed by ACL');
    await import('./main');

    await waitFor(() => expect(errors).toHaveBeenCalled());
    expect(errors.mock.calls[0]).toContain('Command plugin:event|emit not allowed by ACL');
  });

  it('mounts nothing and reports nothing without a root element', async () => {
    document.body.innerHTML = '';
    await import('./main');

    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(document.body.childElementCount).toBe(0);
    expect(window.__TOLVANE_DASH_READY).toBeUndefined();
    expect(emit).not.toHaveBeenCalled();
  });
});
