// The desktop shell's opener operations, and whether the page runs inside the shell at all.
import { openerOpenUrl, openerRevealItemsInDir } from '../commands/wrappers/station';

/** True when the page runs in a window of the desktop shell (its script message handler exists). */
export function inDesktopShell(): boolean {
  return window.webkit?.messageHandlers?.tolvane !== undefined;
}

/** Opens an address with the system's default handler. */
export async function openUrlInShell(url: string): Promise<void> {
  await openerOpenUrl(url);
}

/** Shows files selected in their folder. */
export async function revealItemsInShell(paths: readonly string[]): Promise<void> {
  await openerRevealItemsInDir(paths);
}

/** Opens an address in a new browsing window without opener and referrer. */
export function openInNewBrowsingWindow(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}
