// For the print tests: the web view refuses print windows, and every invisible print frame
// added to the page records when it was asked to print instead of opening a dialog.
import { vi } from 'vitest';

/** Makes `window.open` give no window; returns the moments (Date.now()) of the frames' prints. */
export function refuseWindowsAndRecordFramePrints(): number[] {
  vi.spyOn(window, 'open').mockReturnValue(null);
  const printed: number[] = [];
  const realAppend = document.body.appendChild.bind(document.body);
  vi.spyOn(document.body, 'appendChild').mockImplementation(<T extends Node>(node: T): T => {
    const added = realAppend(node);
    if (node instanceof HTMLIFrameElement && node.contentWindow !== null) {
      vi.spyOn(node.contentWindow, 'focus').mockImplementation(() => undefined);
      vi.spyOn(node.contentWindow, 'print').mockImplementation(() => {
        printed.push(Date.now());
      });
    }
    return added;
  });
  return printed;
}
