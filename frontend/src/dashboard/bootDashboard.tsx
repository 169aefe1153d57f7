import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { followNetworkSettings } from '../commands/callCommand';
import { announceReady } from './announceReady';
import { DashboardRoot } from './DashboardRoot';

/**
 * Mounts the dashboard in the page's `root` element and reports the page as ready, at once
 * after the render has been requested. Without a `root` element nothing happens.
 */
export function bootDashboard(): void {
  const rootElement = document.getElementById('root');
  if (rootElement === null) return;
  createRoot(rootElement).render(
    <StrictMode>
      <DashboardRoot />
    </StrictMode>,
  );
  announceReady();
  followNetworkSettings().catch((failure: unknown) => {
    console.error('[dashboard] cannot follow the network settings:', failure);
  });
}
