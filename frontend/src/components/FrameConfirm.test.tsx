import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getDashboardStrings } from '../i18n/dashboard';
import { FrameConfirmModal, useFrameConfirm, type FrameConfirmRequest } from './FrameConfirm';
import { InfoModal } from './InfoModal';

afterEach(cleanup);

const fr = getDashboardStrings('fr');

function Frame({ request }: { request: (openMessage: (text: string) => void) => FrameConfirmRequest }) {
  const confirm = useFrameConfirm();
  const [message, setMessage] = useState<string | null>(null);
  return (
    <>
      <button type="button" onClick={() => confirm.askConfirm(request(setMessage))}>
        ask
      </button>
      <FrameConfirmModal confirm={confirm} strings={fr} />
      <InfoModal open={message !== null} title="Info" message={message ?? ''} okLabel="OK" onClose={() => setMessage(null)} />
    </>
  );
}

describe('frame confirmation box', () => {
  it('uses the delete texts for empty values and clears everything on cancel and close', () => {
    const action = vi.fn();
    render(<Frame request={() => ({ title: '', message: 'Supprimer ce compte ?', action })} />);
    fireEvent.click(screen.getByText('ask'));
    const dialog = screen.getByRole('dialog', { name: fr.frameDeleteAria });
    expect(dialog.querySelector('h2')?.textContent).toBe(fr.accountsDeleteBtn);
    expect(screen.getByRole('button', { name: fr.frameCloseAria }).className).toBe('rm-close');
    fireEvent.click(screen.getByRole('button', { name: fr.accountsCancelBtn }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('ask'));
    fireEvent.click(screen.getByRole('button', { name: fr.frameCloseAria }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(action).not.toHaveBeenCalled();
  });

  it('names its buttons as the screen asks: one that leaves things as they are, one that acts', () => {
    const action = vi.fn();
    render(<Frame request={() => ({ title: 'Annuler la réparation', message: 'Sûr ?', confirmLabel: 'Oui, annuler la réparation', cancelLabel: 'Garder la réparation', action })} />);
    fireEvent.click(screen.getByText('ask'));
    const dialog = screen.getByRole('dialog', { name: 'Annuler la réparation' });
    expect([...dialog.querySelectorAll('.rm-footer button')].map((button) => button.textContent)).toEqual([
      'Garder la réparation',
      'Oui, annuler la réparation',
    ]);
    expect(screen.getByRole('button', { name: fr.frameCloseAria }).className).toBe('rm-close');
    fireEvent.click(screen.getByRole('button', { name: 'Garder la réparation' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(action).not.toHaveBeenCalled();
  });

  it('closes before the action starts, so a message the action opens comes after it', async () => {
    const seenOpen: boolean[] = [];
    render(
      <Frame
        request={(openMessage) => ({
          title: 'Vider la caisse',
          message: 'Sûr ?',
          confirmLabel: 'Vider',
          action: async () => {
            seenOpen.push(document.querySelector('[role="dialog"]') !== null);
            await Promise.resolve();
            openMessage('Command cash_clear not found');
          },
        })}
      />,
    );
    fireEvent.click(screen.getByText('ask'));
    expect(screen.getByRole('dialog', { name: 'Vider la caisse' })).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Vider' }));
    });
    expect(seenOpen).toEqual([false]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('alertdialog', { name: 'Info' }).textContent).toContain('Command cash_clear not found');
  });
});
