import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installBootReporter } from './bootReporter';

const COUNTER = 'tolvaneDashAutoReload';
const NOT_LOADED = "Le tableau de bord ne s'est pas chargé";
const NOTHING_CAPTURED = '(no JS error captured - module may not have loaded)';

let reload: ReturnType<typeof vi.fn<() => void>>;
let added: Parameters<Window['addEventListener']>[] = [];

/** Installs a reporter on this window; its listeners are removed after the test. */
function install(): void {
  const addEventListener = vi.spyOn(window, 'addEventListener');
  installBootReporter(window, reload);
  added = addEventListener.mock.calls;
  addEventListener.mockRestore();
}

const diagnostic = () => ({
  title: document.querySelector('#root h2')?.textContent ?? null,
  captured: document.querySelector('#root pre')?.textContent ?? null,
});

beforeEach(() => {
  vi.useFakeTimers();
  reload = vi.fn<() => void>();
  window.sessionStorage.clear();
  delete window.__TOLVANE_DASH_READY;
  delete window.__TOLVANE_SHOW_DIAG;
  document.body.innerHTML = '<div id="root"><div class="dash-boot-loader"><p>Chargement…</p></div></div>';
});

afterEach(() => {
  for (const [type, listener, options] of added) window.removeEventListener(type, listener, options);
  added = [];
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('the watchdog', () => {
  it.each([
    ['absent', null, '1'],
    ['at 3', '3', '4'],
    ['at 7', '7', '8'],
    ['unreadable', 'beaucoup', '1'],
  ])('reloads a page that has not mounted after 6 s, counting from %s', async (_, counter, next) => {
    if (counter !== null) window.sessionStorage.setItem(COUNTER, counter);
    install();

    await vi.advanceTimersByTimeAsync(5999);
    expect(reload).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(reload).toHaveBeenCalledOnce();
    expect(window.sessionStorage.getItem(COUNTER)).toBe(next);
    expect(diagnostic().title).toBeNull();
  });

  it.each([['8'], ['12']])('shows the diagnostic instead of a reload at count %s', async (counter) => {
    window.sessionStorage.setItem(COUNTER, counter);
    install();

    await vi.advanceTimersByTimeAsync(6000);
    expect(reload).not.toHaveBeenCalled();
    expect(diagnostic()).toEqual({ title: NOT_LOADED, captured: NOTHING_CAPTURED });
    expect(document.querySelector('.dash-boot-loader')).toBeNull();
    expect(window.sessionStorage.getItem(COUNTER)).toBe(counter);
  });

  it.each([
    ['the page has mounted', () => (window.__TOLVANE_DASH_READY = true)],
    ['the boot loader is gone', () => (document.body.innerHTML = '<div id="root"><main></main></div>')],
    ['the page has no root element', () => (document.body.innerHTML = '')],
  ])('does nothing when %s', async (_, arrange) => {
    install();
    arrange();
    const page = document.body.innerHTML;

    await vi.advanceTimersByTimeAsync(60_000);
    expect(reload).not.toHaveBeenCalled();
    expect(document.body.innerHTML).toBe(page);
    expect(window.sessionStorage.getItem(COUNTER)).toBeNull();
  });

  it('shows the diagnostic rather than reload for ever when the counter cannot be stored', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    install();

    await vi.advanceTimersByTimeAsync(6000);
    expect(reload).not.toHaveBeenCalled();
    expect(diagnostic().title).toBe(NOT_LOADED);
  });

  it('shows the diagnostic rather than reload for ever when the counter cannot be read', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    install();

    await vi.advanceTimersByTimeAsync(6000);
    expect(reload).not.toHaveBeenCalled();
    expect(diagnostic().title).toBe(NOT_LOADED);
  });
});

describe('after the load event', () => {
  it.each([
    ['removes the counter of a page that has mounted', true, null],
    ['keeps the counter of a page that has not mounted', false, '5'],
  ])('%s 1500 ms later', async (_, mounted, left) => {
    window.sessionStorage.setItem(COUNTER, '5');
    install();
    if (mounted) window.__TOLVANE_DASH_READY = true;

    window.dispatchEvent(new Event('load'));
    await vi.advanceTimersByTimeAsync(1499);
    expect(window.sessionStorage.getItem(COUNTER)).toBe('5');
    await vi.advanceTimersByTimeAsync(1);
    expect(window.sessionStorage.getItem(COUNTER)).toBe(left);
  });
});

describe('the diagnostic screen', () => {
  function failResource(tag: 'script' | 'link', attributes: Record<string, string>): void {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    document.head.append(element);
    element.dispatchEvent(new Event('error'));
    element.remove();
  }

  it('lists every captured start-up failure, one blank line apart, in order', () => {
    install();
    failResource('script', { type: 'module', src: '/assets/dashboard-x1.js' });
    failResource('link', { rel: 'stylesheet', href: '/assets/shared-x2.css' });
    failResource('script', {});
    const thrown = new TypeError('x is undefined');
    thrown.stack = 'TypeError: x is undefined\n    at boot (shared.js:3:9)';
    window.dispatchEvent(new ErrorEvent('error', { error: thrown, filename: '/assets/shared.js', lineno: 3, colno: 9 }));
    window.dispatchEvent(new ErrorEvent('error', { message: 'Script error.' }));
    window.dispatchEvent(Object.assign(new Event('unhandledrejection'), { reason: new Error('no bridge') }));
    window.dispatchEvent(Object.assign(new Event('unhandledrejection'), { reason: 'Command x not found' }));

    window.__TOLVANE_SHOW_DIAG?.('Titre');
    const origin = window.location.origin;
    const lines = diagnostic().captured?.split('\n\n') ?? [];
    expect(lines[0]).toBe(`Error: Resource failed to load: ${origin}/assets/dashboard-x1.js`);
    expect(lines[1]).toBe(`Error: Resource failed to load: ${origin}/assets/shared-x2.css`);
    expect(lines[2]).toBe('Error: Resource failed to load: ?');
    expect(lines[3]).toBe('Error: TypeError: x is undefined\n    at boot (shared.js:3:9) @ /assets/shared.js:3:9');
    expect(lines[4]).toBe('Error: Script error. @ ?:?:?');
    expect(lines[5]).toMatch(/^UnhandledRejection: Error: no bridge\n/);
    expect(lines[6]).toBe('UnhandledRejection: Command x not found');
    expect(lines).toHaveLength(7);
  });

  it('shows markup in the title and the captured texts as text', () => {
    install();
    window.dispatchEvent(new ErrorEvent('error', { message: '<img src=x onerror=alert(1)> & co' }));

    window.__TOLVANE_SHOW_DIAG?.('<b>Titre</b>');
    expect(diagnostic()).toEqual({ title: '<b>Titre</b>', captured: 'Error: <img src=x onerror=alert(1)> & co @ ?:?:?' });
    expect(document.querySelector('#root img, #root b')).toBeNull();
  });

  it('reads left to right and offers "Recharger", which clears the counter and reloads', () => {
    window.sessionStorage.setItem(COUNTER, '8');
    install();
    window.__TOLVANE_SHOW_DIAG?.(NOT_LOADED);

    const button = document.getElementById('dash-diag-reload');
    expect(button?.textContent).toBe('Recharger');
    expect(document.querySelector('#root > div')?.getAttribute('dir')).toBe('ltr');
    expect(document.querySelector('#root p')?.textContent).toBe('Diagnostic de demarrage du tableau de bord :');
    button?.click();
    expect(window.sessionStorage.getItem(COUNTER)).toBeNull();
    expect(reload).toHaveBeenCalledOnce();
  });

  it('reloads from "Recharger" also when the counter cannot be removed', () => {
    install();
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    window.__TOLVANE_SHOW_DIAG?.(NOT_LOADED);

    document.getElementById('dash-diag-reload')?.click();
    expect(reload).toHaveBeenCalledOnce();
  });

  it('leaves a page without a root element alone', () => {
    install();
    document.body.innerHTML = '<p>autre</p>';

    window.__TOLVANE_SHOW_DIAG?.(NOT_LOADED);
    expect(document.body.innerHTML).toBe('<p>autre</p>');
  });
});
