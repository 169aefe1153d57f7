// A section's screen whose script is fetched on its own: the dashboard page boots with the
// frame and its first screen, and fetches the other screens once it has painted (or when
// their section is opened first). While the script is on its way the screen suspends, and
// the frame shows the section's loading state in its place.
import { type ComponentType, lazy } from 'react';
import type { ScreenProps } from './screenProps';

/** A screen that renders the loaded one once its script has run, and suspends until then. */
export type LazyScreen = ComponentType<ScreenProps> & {
  /** Fetches and runs the screen's script, once; a failed fetch is tried again next time. */
  readonly preload: () => Promise<ComponentType<ScreenProps>>;
  /** Whether the script has run: the screen renders at once. */
  readonly loaded: () => boolean;
};

export function lazyScreen(load: () => Promise<ComponentType<ScreenProps>>): LazyScreen {
  let loaded: ComponentType<ScreenProps> | null = null;
  let pending: Promise<ComponentType<ScreenProps>> | null = null;
  const preload = () => {
    pending ??= load().then(
      (screen) => (loaded = screen),
      (failure: unknown) => {
        pending = null;
        throw failure;
      },
    );
    return pending;
  };
  // React's lazy component suspends its first render until the script has run; the screen
  // takes its place from then on, and a screen already loaded renders at once without it.
  const Suspending = lazy(async () => ({ default: await preload() }));
  function Screen(props: ScreenProps) {
    const Loaded = loaded ?? Suspending;
    return <Loaded {...props} />;
  }
  return Object.assign(Screen, { preload, loaded: () => loaded !== null });
}
