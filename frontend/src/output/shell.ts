// The desktop shell's opener operations, and whether the page runs inside the shell at all.
import { openerOpenUrl, openerRevealItemInDir } from '../commands/wrappers/station';

/** True when the page runs in a window of the desktop shell (its script message handler exists). */
export function inDesktopShell(): boolean {
  return window.webkit?.messageHandlers?.tolvane !== undefined;
}

/** Opens an address with the system's default handler. */
export async function openUrlInShell(url: string): Promise<void> {
  await openerOpenUrl(url);
}

/** Shows files selected in their folder, one after the other. */
export async function revealItemsInShell(paths: readonly string[]): Promise<void> {
  for (const path of paths) await openerRevealItemInDir(path);
}

/** Opens an address in a new browsing window without opener and referrer. */
export function openInNewBrowsingWindow(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}
