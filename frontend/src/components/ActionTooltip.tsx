// The floating label of icon buttons: over the button under the pointer or with the focus,
// it shows the button's accessible name. Rendered once by the frame (and the point-of-sale
// window); it watches the frame's roots and every dialog overlay that appears.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import './components.css';

export const actionTooltipTargets =
  '.table-action-btn[aria-label], .rm-icon-btn[aria-label], .gd-icon-btn[aria-label], .rm-close[aria-label], .tresorie-balance-help-btn[aria-label]';
export const actionTooltipRoots = '.dash-main, .sales-window-shell, .rm-overlay';
const rootMark = 'data-action-tooltip-root';

/** The tooltip target that an element lies in, if any: enabled and with a non-blank name. */
export function actionTooltipTarget(start: EventTarget | null): HTMLElement | null {
  if (!(start instanceof Element)) return null;
  const target = start.closest(actionTooltipTargets);
  if (!(target instanceof HTMLElement)) return null;
  if (target.matches(':disabled') || target.getAttribute('aria-disabled') === 'true') return null;
  return (target.getAttribute('aria-label') ?? '').trim() ? target : null;
}

interface TooltipState {
  text: string;
  x: number;
  y: number;
}

function anchorOf(target: HTMLElement): TooltipState {
  const box = target.getBoundingClientRect();
  return { text: (target.getAttribute('aria-label') ?? '').trim(), x: box.left + box.width / 2, y: box.top };
}

export function ActionTooltip() {
  const [tip, setTip] = useState<TooltipState | null>(null);

  useEffect(() => {
    let current: HTMLElement | null = null;
    const roots = new Set<Element>();

    const show = (target: HTMLElement) => {
      current = target;
      setTip(anchorOf(target));
    };
    const hide = () => {
      current = null;
      setTip(null);
    };
    const onEnter = (event: Event) => {
      const target = actionTooltipTarget(event.target);
      if (target && target !== current) show(target);
    };
    const onLeave = (event: Event) => {
      if (!current) return;
      const next = event instanceof MouseEvent || event instanceof FocusEvent ? event.relatedTarget : null;
      if (next instanceof Node && current.contains(next)) return;
      if (actionTooltipTarget(next) === current) return;
      hide();
    };
    const follow = () => {
      if (current) {
        if (current.isConnected) setTip(anchorOf(current));
        else hide();
      }
    };

    const attach = (root: Element) => {
      if (roots.has(root)) return;
      roots.add(root);
      root.setAttribute(rootMark, '1');
      root.addEventListener('mouseover', onEnter);
      root.addEventListener('mouseout', onLeave);
      root.addEventListener('focusin', onEnter);
      root.addEventListener('focusout', onLeave);
    };
    const detach = (root: Element) => {
      roots.delete(root);
      root.removeAttribute(rootMark);
      root.removeEventListener('mouseover', onEnter);
      root.removeEventListener('mouseout', onLeave);
      root.removeEventListener('focusin', onEnter);
      root.removeEventListener('focusout', onLeave);
    };
    const scan = () => {
      for (const root of [...roots]) if (!root.isConnected) detach(root);
      document.querySelectorAll(actionTooltipRoots).forEach(attach);
      if (current && !current.isConnected) hide();
    };

    let pending: ReturnType<typeof setTimeout> | null = null;
    const observer = new MutationObserver(() => {
      if (pending !== null) return;
      pending = setTimeout(() => {
        pending = null;
        scan();
      }, 0);
    });
    scan();
    observer.observe(document.body, { childList: true, subtree: true });
    window.addEventListener('scroll', follow, true);
    window.addEventListener('resize', follow);
    return () => {
      observer.disconnect();
      if (pending !== null) clearTimeout(pending);
      window.removeEventListener('scroll', follow, true);
      window.removeEventListener('resize', follow);
      for (const root of [...roots]) detach(root);
    };
  }, []);

  if (!tip) return null;
  return createPortal(
    <div className="action-tooltip-floating" role="tooltip" style={{ left: tip.x, top: tip.y }}>
      {tip.text}
    </div>,
    document.body,
  );
}
