// One piece of work at a time for a form: a run asked for while another is under way is
// dropped, and `busy` is true from its start to its end, however it ends.
import { useRef, useState } from 'react';

export function useExclusiveRun(): { busy: boolean; exclusive: (work: () => Promise<void>) => Promise<void> } {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const exclusive = async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  return { busy, exclusive };
}
