// The frame's one confirmation box: a screen asks with a title, a message, a button text
// and the action to run. Confirming closes the box first and only then runs the action, so
// a message that the action opens is shown after the box is gone.
import { useCallback, useState } from 'react';
import { flushSync } from 'react-dom';
import type { DashboardStrings } from '../i18n/dashboard';
import { ConfirmModal } from './ConfirmModal';

export interface FrameConfirmRequest {
  title?: string | undefined;
  message: string;
  confirmLabel?: string | undefined;
  /** The text of the button that leaves things as they are; the frame's cancel text when not given. */
  cancelLabel?: string | undefined;
  action: () => void | Promise<void>;
}

export interface FrameConfirm {
  pending: FrameConfirmRequest | null;
  askConfirm: (request: FrameConfirmRequest) => void;
  cancelConfirm: () => void;
  /** Clears the box, then runs the pending action and waits for it. */
  confirmPending: () => Promise<void>;
}

export function useFrameConfirm(): FrameConfirm {
  const [pending, setPending] = useState<FrameConfirmRequest | null>(null);
  const askConfirm = useCallback((request: FrameConfirmRequest) => setPending(request), []);
  const cancelConfirm = useCallback(() => setPending(null), []);
  const confirmPending = useCallback(async () => {
    const action = pending?.action;
    // The box leaves the page before the action runs.
    flushSync(() => setPending(null));
    if (action) await action();
  }, [pending]);
  return { pending, askConfirm, cancelConfirm, confirmPending };
}

export type FrameConfirmStrings = Pick<DashboardStrings, 'frameDeleteAria' | 'accountsDeleteBtn' | 'accountsCancelBtn' | 'frameCloseAria'>;

export interface FrameConfirmModalProps {
  confirm: FrameConfirm;
  strings: FrameConfirmStrings;
}

export function FrameConfirmModal({ confirm, strings }: FrameConfirmModalProps) {
  const { pending, cancelConfirm, confirmPending } = confirm;
  const title = pending?.title || strings.accountsDeleteBtn;
  return (
    <ConfirmModal
      open={pending !== null}
      title={title}
      ariaLabel={pending?.title || strings.frameDeleteAria}
      message={pending?.message ?? ''}
      confirmLabel={pending?.confirmLabel || strings.accountsDeleteBtn}
      cancelLabel={pending?.cancelLabel || strings.accountsCancelBtn}
      closeLabel={strings.frameCloseAria}
      onConfirm={() => {
        confirmPending().catch((error: unknown) => console.error('Confirmed action failed', error));
      }}
      onClose={cancelConfirm}
    />
  );
}
