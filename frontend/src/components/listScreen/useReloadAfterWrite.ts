// What a screen does after one of its writes: it asks the frame to reload its workspace, once,
// and the new workspace version that the reload brings loads the screen's page again (with
// its figures). Only when the reload brings no new version (the snapshot failed, say) does
// the screen load its page itself, so that the page shows the write either way and loads once.
import { useEffect, useRef, useState } from 'react';

export function useReloadAfterWrite(workspaceVersion: number, onWorkspaceRefresh: () => Promise<void>, reload: () => void) {
  const version = useRef(workspaceVersion);
  version.current = workspaceVersion;
  const latestReload = useRef(reload);
  latestReload.current = reload;
  // The version seen when the last write's workspace reload had settled, and the version before it.
  const [settled, setSettled] = useState<{ before: number } | null>(null);

  useEffect(() => {
    if (settled !== null && settled.before === version.current) latestReload.current();
  }, [settled]);

  return () => {
    const before = version.current;
    void onWorkspaceRefresh()
      .catch(() => {
        // The frame reports its own failures.
      })
      .then(() => setSettled({ before }));
  };
}
