// A panel anchored to a field, rendered into the document body above the page: below the
// field, or above it when there is no room below but room above.
import { useLayoutEffect, useState, type CSSProperties, type ReactNode, type Ref, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import type { TextDirection } from '../i18n/languages';

export interface FloatingPanelPositionOptions {
  estimateHeight?: number | undefined;
  minWidth?: number | undefined;
  matchAnchorWidth?: boolean | undefined;
}

export interface FloatingPanelPlacement {
  top?: number | undefined;
  bottom?: number | undefined;
  /** Offset from the window's start edge: left in left-to-right, right in right-to-left. */
  insetInlineStart: number;
  minWidth: number;
  width?: number | undefined;
  upward: boolean;
}

interface BoxLike {
  top: number;
  bottom: number;
  left: number;
  right: number;
  width: number;
}

export function floatingPanelPlacement(
  anchor: BoxLike,
  dir: TextDirection,
  options: FloatingPanelPositionOptions = {},
  viewport: { width: number; height: number } = { width: window.innerWidth, height: window.innerHeight },
): FloatingPanelPlacement {
  const estimateHeight = options.estimateHeight ?? 220;
  const minWidth = options.minWidth ?? 200;
  const upward = anchor.bottom + estimateHeight > viewport.height - 12 && anchor.top > estimateHeight;
  return {
    ...(upward ? { bottom: viewport.height - anchor.top + 4 } : { top: anchor.bottom + 4 }),
    insetInlineStart: dir === 'rtl' ? viewport.width - anchor.right : anchor.left,
    minWidth: Math.max(anchor.width, minWidth),
    ...(options.matchAnchorWidth ? { width: anchor.width } : {}),
    upward,
  };
}

export interface FloatingPanelProps {
  open: boolean;
  anchorRef: RefObject<HTMLElement | null>;
  dir?: TextDirection | undefined;
  className?: string | undefined;
  children?: ReactNode | undefined;
  panelRef?: Ref<HTMLDivElement> | undefined;
  positionOptions?: FloatingPanelPositionOptions | undefined;
}

const maxAnchorWaitFrames = 120;

export function FloatingPanel({
  open,
  anchorRef,
  dir,
  className,
  children,
  panelRef,
  positionOptions,
}: FloatingPanelProps) {
  const [placement, setPlacement] = useState<FloatingPanelPlacement | null>(null);
  const [anchorDir, setAnchorDir] = useState<TextDirection>('rtl');
  const panelDir = dir ?? anchorDir;
  const estimateHeight = positionOptions?.estimateHeight;
  const minWidth = positionOptions?.minWidth;
  const matchAnchorWidth = positionOptions?.matchAnchorWidth;

  useLayoutEffect(() => {
    if (!open) {
      setPlacement(null);
      return undefined;
    }
    let frame = 0;
    let frames = 0;
    const place = () => {
      const anchor = anchorRef.current;
      if (!anchor) {
        if (frames < maxAnchorWaitFrames) {
          frames += 1;
          frame = window.requestAnimationFrame(place);
        }
        return;
      }
      // Without a given direction the panel follows the text direction around its field.
      const direction = dir ?? (window.getComputedStyle(anchor).direction === 'ltr' ? 'ltr' : 'rtl');
      setAnchorDir(direction);
      setPlacement(
        floatingPanelPlacement(anchor.getBoundingClientRect(), direction, {
          estimateHeight,
          minWidth,
          matchAnchorWidth,
        }),
      );
    };
    place();
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    return () => {
      window.cancelAnimationFrame(frame);
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
    };
  }, [open, anchorRef, dir, estimateHeight, minWidth, matchAnchorWidth]);

  if (!open || !placement) return null;
  const style: CSSProperties = {
    position: 'fixed',
    top: placement.top,
    bottom: placement.bottom,
    [panelDir === 'rtl' ? 'right' : 'left']: placement.insetInlineStart,
    minWidth: placement.minWidth,
    width: placement.width,
    zIndex: 10050,
  };
  return createPortal(
    <div ref={panelRef} className={className} dir={panelDir} style={style}>
      {children}
    </div>,
    document.body,
  );
}
