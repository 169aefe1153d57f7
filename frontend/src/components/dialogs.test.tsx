import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getDashboardStrings } from '../i18n/dashboard';
import { UiLanguageContext } from '../i18n/UiLanguageContext';
import { BusyButton } from './BusyButton';
import { ConfirmModal } from './ConfirmModal';
import { InfoModal } from './InfoModal';
import { Pagination } from './Pagination';
import { useSubmitGuard } from './submitGuard';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('InfoModal', () => {
  it('renders nothing while closed', () => {
    const { container } = render(<InfoModal open={false} title="T" message="M" okLabel="OK" onClose={() => {}} />);
    expect(container.innerHTML).toBe('');
  });

  it('is an alert dialog named by its title and described by its message, closed by both buttons only', () => {
    const onClose = vi.fn();
    render(
      <InfoModal
        open
        title="Erreur"
        message={'Command repair_save not found\nRéessayez'}
        okLabel="OK"
        onClose={onClose}
        overlayClassName="extra-overlay"
      />,
    );
    const dialog = screen.getByRole('alertdialog', { name: 'Erreur', description: /Command repair_save not found/ });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.className).toBe('rm-modal rm-confirm-modal');
    const overlay = dialog.parentElement!;
    expect(overlay.className).toBe('rm-overlay extra-overlay');
    expect(screen.getByText(/Réessayez/).className).toContain('rm-confirm-message');
    expect(screen.getByText(/Réessayez/).textContent).toBe('Command repair_save not found\nRéessayez');

    fireEvent.click(overlay);
    fireEvent.click(dialog);
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();

    const close = screen.getByRole('button', { name: 'إغلاق' });
    expect(close.className).toBe('rm-close');
    expect(close.textContent).toBe('×');
    const ok = screen.getByRole('button', { name: 'OK' });
    expect(ok.className).toBe('rm-btn rm-btn-add');
    fireEvent.click(close);
    fireEvent.click(ok);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['ar', 'إغلاق', 'حسناً'],
    ['fr', 'Fermer', 'OK'],
    ['en', 'Close', 'OK'],
    ['es', 'Cerrar', 'Aceptar'],
  ] as const)('in %s names its close button %j like the other dialogs, its OK button %j', (language, closeName, okName) => {
    render(
      <UiLanguageContext.Provider value={language}>
        <InfoModal open title="T" message="M" okLabel={getDashboardStrings(language).frameInfoModalOk} onClose={() => {}} />
      </UiLanguageContext.Provider>,
    );
    expect(screen.getByRole('button', { name: closeName }).className).toBe('rm-close');
    expect(screen.getByRole('button', { name: okName }).className).toBe('rm-btn rm-btn-add');
  });
});

describe('ConfirmModal', () => {
  it('asks with cancel and confirm and never closes itself', () => {
    const onConfirm = vi.fn();
    const onClose = vi.fn();
    render(
      <ConfirmModal
        open
        title="Supprimer"
        message="Supprimer ce client ?"
        confirmLabel="Supprimer"
        cancelLabel="Annuler"
        onConfirm={onConfirm}
        onClose={onClose}
      />,
    );
    const dialog = screen.getByRole('dialog', { name: 'Supprimer' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    const cancelButtons = screen.getAllByRole('button', { name: 'Annuler' });
    expect(cancelButtons.map((b) => b.className)).toEqual(['rm-close', 'rm-btn rm-btn-neutral']);
    fireEvent.click(dialog.parentElement!);
    expect(onClose).not.toHaveBeenCalled();
    cancelButtons.forEach((button) => fireEvent.click(button));
    expect(onClose).toHaveBeenCalledTimes(2);
    const confirm = screen.getByRole('button', { name: 'Supprimer' });
    expect(confirm.className).toBe('rm-btn rm-btn-danger');
    fireEvent.click(confirm);
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});

describe('BusyButton', () => {
  it.each([
    [{}, 'rm-btn rm-btn-add', 'button', false],
    [{ variant: 'danger' as const, className: 'wide' }, 'rm-btn rm-btn-danger wide', 'button', false],
    [{ loading: true, variant: 'neutral' as const }, 'rm-btn rm-btn-neutral is-loading', 'button', true],
    [{ type: 'submit' as const, disabled: true }, 'rm-btn rm-btn-add', 'submit', true],
  ])('%j gives class %j, type %s, disabled %s', (props, className, type, disabled) => {
    render(
      <BusyButton {...props} icon={<i data-testid="icon" />}>
        Enregistrer
      </BusyButton>,
    );
    const button = screen.getByRole<HTMLButtonElement>('button', { name: 'Enregistrer' });
    expect(button.className).toBe(className);
    expect(button.type).toBe(type);
    expect(button.disabled).toBe(disabled);
  });

  it('shows a hidden spinner and the busy mark while loading, the icon otherwise', () => {
    const { rerender } = render(
      <BusyButton loading icon={<i data-testid="icon" />}>
        Enregistrer
      </BusyButton>,
    );
    const button = screen.getByRole('button', { name: 'Enregistrer' });
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(button.querySelector('.rm-btn-loading-content > .rm-btn-spinner[aria-hidden="true"]')).not.toBeNull();
    expect(screen.queryByTestId('icon')).toBeNull();
    rerender(<BusyButton icon={<i data-testid="icon" />}>Enregistrer</BusyButton>);
    expect(button.getAttribute('aria-busy')).toBeNull();
    expect(screen.getByTestId('icon')).toBeTruthy();
  });
});

describe('useSubmitGuard in a form', () => {
  function SaveForm({ save }: { save: () => Promise<void> }) {
    const { submitting, runSubmit } = useSubmitGuard();
    return (
      <BusyButton loading={submitting} onClick={() => void runSubmit(save)}>
        Enregistrer
      </BusyButton>
    );
  }

  it('keeps the button busy for 450 ms and saves once for a double click', async () => {
    vi.useFakeTimers();
    const save = vi.fn(() => new Promise<void>((resolve) => setTimeout(resolve, 100)));
    render(<SaveForm save={save} />);
    const button = screen.getByRole<HTMLButtonElement>('button');
    fireEvent.click(button);
    fireEvent.click(button);
    expect(save).toHaveBeenCalledTimes(1);
    expect(button.disabled).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(449));
    expect(button.disabled).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(button.disabled).toBe(false);
  });
});

describe('Pagination', () => {
  const labels = (container: HTMLElement) =>
    [...container.querySelectorAll('.table-pagination-actions > *')].map((el) => el.textContent);

  it.each([
    [1, 1, true, true],
    [1, 4, true, false],
    [4, 4, false, true],
    [9, 4, false, true],
  ])('page %s of %s: previous disabled %s, next disabled %s', (current, count, prevOff, nextOff) => {
    render(<Pagination currentPage={current} totalPages={count} onPageChange={() => {}} prevLabel="Precedent" nextLabel="Suivant" dir="ltr" />);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Precedent' }).disabled).toBe(prevOff);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Suivant' }).disabled).toBe(nextOff);
  });

  it('reports the wanted page and marks the current one', () => {
    const onPageChange = vi.fn();
    const { container } = render(
      <Pagination currentPage={9} totalPages={20} onPageChange={onPageChange} prevLabel="السابق" nextLabel="التالي" dir="rtl" />,
    );
    const row = container.querySelector('.table-pagination-actions')!;
    expect(row.getAttribute('dir')).toBe('rtl');
    expect(labels(container)).toEqual(['السابق', '1', '2', '3', '4', '5', '…', '9', '…', '20', 'التالي']);
    const current = screen.getByRole('button', { name: '9' });
    expect(current.className).toBe('primary-btn table-pagination-num');
    expect(screen.getByRole('button', { name: '5' }).className).toBe('secondary-btn table-pagination-num');
    expect(container.querySelectorAll('.table-pagination-ellipsis[aria-hidden="true"]')).toHaveLength(2);
    fireEvent.click(screen.getByRole('button', { name: 'السابق' }));
    fireEvent.click(screen.getByRole('button', { name: 'التالي' }));
    fireEvent.click(current);
    fireEvent.click(screen.getByRole('button', { name: '20' }));
    expect(onPageChange.mock.calls.map(([page]) => page)).toEqual([8, 10, 9, 20]);
  });
});
