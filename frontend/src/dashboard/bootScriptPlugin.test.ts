import { afterEach, describe, expect, it, vi } from 'vitest';
import dashboardPage from '../../dashboard.html?raw';
import startPage from '../../index.html?raw';
import { bootReporterScript, transformPage, withBootReporter } from './bootScriptPlugin';

afterEach(() => {
  vi.useRealTimers();
  delete window.__TOLVANE_SHOW_DIAG;
  document.body.innerHTML = '';
});

describe('the boot reporter in dashboard.html', () => {
  it('comes after the context-menu script and before the module', () => {
    const page = transformPage(dashboardPage, '/dashboard.html');
    const contextMenu = page.indexOf("document.addEventListener('contextmenu'");
    const reporter = page.indexOf(`<script>${bootReporterScript()}</script>`);
    const module = page.search(/<script type="module"/);

    expect(contextMenu).toBeGreaterThan(0);
    expect(reporter).toBeGreaterThan(contextMenu);
    expect(module).toBeGreaterThan(reporter);
    expect(page.replace(`<script>${bootReporterScript()}</script>\n    `, '')).toBe(dashboardPage);
  });

  it('stays out of the start page', () => {
    expect(transformPage(startPage, '/index.html')).toBe(startPage);
  });

  it('runs on its own as the page runs it, installing the diagnostic screen and the watchdog', async () => {
    vi.useFakeTimers();
    const page = withBootReporter(dashboardPage);
    const inline = /<script>(\(function [\s\S]*?\)\(window\);)<\/script>/.exec(page)?.[1];
    expect(inline).toBeDefined();
    document.body.innerHTML = '<div id="root"><div class="dash-boot-loader"></div></div>';
    window.sessionStorage.setItem('tolvaneDashAutoReload', '8');

    new Function(inline ?? '')();
    expect(typeof window.__TOLVANE_SHOW_DIAG).toBe('function');
    await vi.advanceTimersByTimeAsync(6000);
    expect(document.querySelector('#root h2')?.textContent).toBe("Le tableau de bord ne s'est pas chargé");
    window.sessionStorage.clear();
  });

  it('refuses a page without a module to put it before', () => {
    expect(() => withBootReporter('<html><head></head></html>')).toThrow('no module script');
  });
});
