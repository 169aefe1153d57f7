// Writes the boot reporter into the head of dashboard.html, as a classic script right before
// the page's module, so that it runs while the page is parsed and also when the module fails.
import type { Plugin } from 'vite';
import { installBootReporter } from './bootReporter.ts';

/** The inline script: the reporter's own source, called on the page's window. */
export function bootReporterScript(): string {
  return `(${installBootReporter.toString()})(window);`;
}

/** The page with the boot reporter before its first module script. */
export function withBootReporter(html: string): string {
  const moduleScript = html.search(/<script\b[^>]*\btype=["']module["']/);
  if (moduleScript < 0) throw new Error('dashboard.html: no module script to put the boot reporter before');
  return `${html.slice(0, moduleScript)}<script>${bootReporterScript()}</script>\n    ${html.slice(moduleScript)}`;
}

/** A page as it is served: dashboard.html with the boot reporter, every other page unchanged. */
export function transformPage(html: string, path: string): string {
  return path.endsWith('/dashboard.html') ? withBootReporter(html) : html;
}

/** The Vite plugin that gives dashboard.html its boot reporter, in the build and the dev server. */
export function dashboardBootScript(): Plugin {
  return {
    name: 'tolvane-dashboard-boot-script',
    transformIndexHtml: {
      order: 'pre',
      handler: (html, context) => transformPage(html, context.path),
    },
  };
}
