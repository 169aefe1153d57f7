// What the tests of the dashboard page's entry share: the React roots the page mounts (made
// through a mocked 'react-dom/client', so that each test can unmount them: nothing of an
// earlier test's frame, its login dialog retrying its account list say, then runs on after
// it), a fresh load of the entry, and the wait for the point-of-sale window that the frame
// creates once it has mounted.
import { act, waitFor } from '@testing-library/react';
import type { Root } from 'react-dom/client';
import { expect, vi } from 'vitest';
import { type BridgeMock, calledNames } from '../commands/testing';

type RootModule = typeof import('react-dom/client');

export interface PageRoots {
  /** The factory of the 'react-dom/client' mock: the real module, whose roots are kept. */
  module(importOriginal: () => Promise<RootModule>): Promise<RootModule>;
  /** Unmounts every root made since the last call. */
  unmountAll(): void;
}

export function createPageRoots(): PageRoots {
  const roots: Root[] = [];
  return {
    async module(importOriginal) {
      const actual = await importOriginal();
      return {
        ...actual,
        createRoot: (...args: Parameters<RootModule['createRoot']>) => {
          const root = actual.createRoot(...args);
          roots.push(root);
          return root;
        },
      };
    },
    unmountAll() {
      act(() => {
        for (const root of roots.splice(0)) root.unmount();
      });
    },
  };
}

/** Loads the page's entry as a fresh page load does. */
export async function loadPage(): Promise<void> {
  vi.resetModules();
  await import('./main');
}

/** Resolves once the page's frame has mounted and, in the dashboard window, created its point-of-sale window. */
export async function posWindowPrewarmed(bridge: BridgeMock): Promise<void> {
  if (document.getElementById('root') === null) return;
  await waitFor(() => expect(document.querySelector('.dash-main, .sales-window-shell')).not.toBeNull(), { timeout: 5000 });
  if (document.querySelector('.sales-window-shell') !== null) return;
  await waitFor(() => expect(calledNames(bridge.invoke)).toContain('plugin:webview|create_webview_window'));
}
