import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { followNetworkSettings } from '../commands/callCommand';
import { hydrateSuggestionLists } from '../components/suggestionStore';
import { isPointOfSalePage } from '../frame/AppShell';
import { preloadSectionScreens } from '../frame/sectionRegistry';
import { whenIdle } from '../theme/fonts';
import { announceReady } from './announceReady';
import { DashboardRoot } from './DashboardRoot';
import { afterNextPaint, holdFirstPaint } from './firstPaint';

/**
 * Mounts the dashboard in the page's `root` element and reports the page as ready, at once
 * after the render has been requested; then takes the back end's copy of the remembered
 * suggestion lists, once per page load. Without a `root` element nothing happens. The
 * window's first paint is reported once the root has mounted (DashboardRoot), so that the
 * window comes up with the dashboard rather than its boot loader. In the dashboard window
 * the other sections' screens are fetched once the first frame is on its way and the page
 * is idle; the point-of-sale window shows no section.
 */
export function bootDashboard(): void {
  const rootElement = document.getElementById('root');
  if (rootElement === null) return;
  holdFirstPaint();
  const preload = isPointOfSalePage()
    ? undefined
    : () => afterNextPaint(() => whenIdle(() => void preloadSectionScreens()));
  createRoot(rootElement).render(
    <StrictMode>
      <DashboardRoot onMounted={preload} />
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
