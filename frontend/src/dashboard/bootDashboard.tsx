import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { followNetworkSettings } from '../commands/callCommand';
import { hydrateSuggestionLists } from '../components/suggestionStore';
import { announceReady } from './announceReady';
import { DashboardRoot } from './DashboardRoot';

/**
 * Mounts the dashboard in the page's `root` element and reports the page as ready, at once
 * after the render has been requested; then takes the back end's copy of the remembered
 * suggestion lists, once per page load. Without a `root` element nothing happens.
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
  hydrateSuggestionLists().catch((failure: unknown) => {
    console.error('[dashboard] cannot read the suggestion lists:', failure);
  });
  followNetworkSettings().catch((failure: unknown) => {
    console.error('[dashboard] cannot follow the network settings:', failure);
  });
}
