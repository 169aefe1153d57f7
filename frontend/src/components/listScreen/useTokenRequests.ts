// The frame's action counters (the header's add and export buttons) as requests: each
// increase while the screen is mounted is one request; the value found at mount is none.
import { useEffect, useRef } from 'react';

export function useTokenRequests(token: number, onRequest: () => void): void {
  const seen = useRef(token);
  const latest = useRef(onRequest);
  latest.current = onRequest;
  useEffect(() => {
    if (token <= seen.current) {
      seen.current = Math.max(seen.current, token);
      return;
    }
    seen.current = token;
    latest.current();
  }, [token]);
}
