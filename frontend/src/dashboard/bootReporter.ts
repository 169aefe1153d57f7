// The dashboard page's boot reporter. It runs as a classic script in the page's head, before
// the page's module, so that it also sees a module that never loads: it records the start-up
// errors, reloads a page whose module has not mounted within 6 s (at most 8 times per
// window), and then replaces the page with a diagnostic screen.
//
// `installBootReporter` is written into the page as its own source text (see
// bootScriptPlugin.ts): it must not use anything from outside its own body.

declare global {
  interface Window {
    /** Set once the dashboard's module has mounted its root. */
    __TOLVANE_DASH_READY?: boolean;
    /** Replaces the page with the diagnostic screen under the given title. */
    __TOLVANE_SHOW_DIAG?: (title: string) => void;
  }
}

export function installBootReporter(win: Window, reload: () => void = () => win.location.reload()): void {
  const AUTORELOAD_KEY = 'tolvaneDashAutoReload';
  const MAX_AUTORELOAD = 8;
  const WATCHDOG_MS = 6000;
  const CLEAR_AFTER_LOAD_MS = 1500;
  const NOT_LOADED_TITLE = "Le tableau de bord ne s'est pas chargé";
  const doc = win.document;
  const captured: string[] = [];

  const record = (label: string, detail: string) => {
    captured.push(`${label}: ${detail}`);
  };

  const text = (value: unknown): string => (typeof value === 'string' ? value : '');

  win.addEventListener(
    'error',
    (event: Event) => {
      const target: unknown = event.target;
      const tag = typeof target === 'object' && target !== null ? text(Reflect.get(target, 'tagName')) : '';
      let detail: string;
      if (typeof target === 'object' && target !== null && (tag === 'SCRIPT' || tag === 'LINK')) {
        const source = text(Reflect.get(target, 'src')) || text(Reflect.get(target, 'href')) || '?';
        detail = `Resource failed to load: ${source}`;
      } else {
        const failure: unknown = Reflect.get(event, 'error');
        const described =
          (typeof failure === 'object' && failure !== null
            ? text(Reflect.get(failure, 'stack')) || text(Reflect.get(failure, 'message'))
            : '') ||
          text(Reflect.get(event, 'message')) ||
          'unknown';
        const where = (key: string) => String(Reflect.get(event, key) || '?');
        detail = `${described} @ ${where('filename')}:${where('lineno')}:${where('colno')}`;
      }
      record('Error', detail);
    },
    true,
  );

  win.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    const reason: unknown = event.reason;
    const stack = typeof reason === 'object' && reason !== null ? text(Reflect.get(reason, 'stack')) : '';
    record('UnhandledRejection', stack || String(reason));
  });

  // The number of automatic reloads of this window; undefined when it cannot be read.
  const readCount = (): number | undefined => {
    try {
      const stored = win.sessionStorage.getItem(AUTORELOAD_KEY);
      const count = stored === null ? 0 : Number.parseInt(stored, 10);
      return Number.isFinite(count) && count > 0 ? count : 0;
    } catch {
      return undefined;
    }
  };
  const writeCount = (count: number): boolean => {
    try {
      win.sessionStorage.setItem(AUTORELOAD_KEY, String(count));
      return true;
    } catch {
      return false;
    }
  };
  const clearCount = () => {
    try {
      win.sessionStorage.removeItem(AUTORELOAD_KEY);
    } catch {
      // Nothing to clear when the storage cannot be reached.
    }
  };

  const escape = (value: string) => value.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

  const showDiag = (title: string) => {
    const root = doc.getElementById('root');
    if (root === null) return;
    const lines = captured.length > 0 ? captured.join('\n\n') : '(no JS error captured - module may not have loaded)';
    root.innerHTML =
      '<div dir="ltr" style="min-height:100vh;display:flex;flex-direction:column;gap:12px;padding:24px;box-sizing:border-box;' +
      'font-family:system-ui,sans-serif;color:#12223f;overflow:auto">' +
      `<h2 style="margin:0;color:#b00020">${escape(title)}</h2>` +
      '<p style="margin:0;opacity:.8">Diagnostic de demarrage du tableau de bord :</p>' +
      '<pre style="background:#fff;border:1px solid #d6e0f5;border-radius:8px;padding:14px;margin:0;font-size:12px;' +
      `line-height:1.5;white-space:pre-wrap;word-break:break-word">${escape(lines)}</pre>` +
      '<button type="button" id="dash-diag-reload" style="align-self:flex-start;margin-top:4px;padding:8px 16px;' +
      'border:none;border-radius:8px;background:#2f75ff;color:#fff;font-size:13px;cursor:pointer">Recharger</button>' +
      '</div>';
    doc.getElementById('dash-diag-reload')?.addEventListener('click', () => {
      clearCount();
      reload();
    });
  };
  win.__TOLVANE_SHOW_DIAG = showDiag;

  win.addEventListener('load', () => {
    win.setTimeout(() => {
      if (win.__TOLVANE_DASH_READY === true) clearCount();
    }, CLEAR_AFTER_LOAD_MS);
  });

  win.setTimeout(() => {
    if (win.__TOLVANE_DASH_READY === true) return;
    if (doc.querySelector('.dash-boot-loader') === null) return;
    const count = readCount();
    // A count that cannot be kept would let the reloads go on for ever: show the diagnostic.
    if (count !== undefined && count < MAX_AUTORELOAD && writeCount(count + 1)) {
      reload();
      return;
    }
    showDiag(NOT_LOADED_TITLE);
  }, WATCHDOG_MS);
}
