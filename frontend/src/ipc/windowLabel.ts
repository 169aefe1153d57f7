/**
 * The label of the window this page runs in: the one the desktop shell set, else the one
 * its address implies ("dashboard.html?mode=pos", "dashboard.html", anything else).
 */
export function resolveWindowLabel(
  address: { pathname: string; search: string },
  internals: { windowLabel?: string } | undefined,
): string {
  const given = internals?.windowLabel;
  if (typeof given === 'string' && given !== '') return given;
  const file = address.pathname.slice(address.pathname.lastIndexOf('/') + 1);
  if (file !== 'dashboard.html') return 'main';
  return new URLSearchParams(address.search).get('mode') === 'pos' ? 'sales-pos-window' : 'dashboard';
}
