import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { payrollMonthPickerStrings } from '../../i18n/employees';
import { parseMonth, PayrollMonthPicker } from './PayrollMonthPicker';

const fr = payrollMonthPickerStrings.fr;
const now = () => new Date(2026, 2, 4);
afterEach(cleanup);

function mount(value: string, onChange = vi.fn()) {
  render(<PayrollMonthPicker id="m" value={value} onChange={onChange} dir="ltr" language="fr" picker={fr} now={now} />);
  return onChange;
}
const dialog = () => within(screen.getByRole('dialog', { name: fr.title }));
const year = () => dialog().getByText(/^\d{4}$/).textContent;

describe('PayrollMonthPicker', () => {
  it.each([
    ['2025-02', { year: 2025, month: 2 }, 'février 2025', '2025'],
    [' 2025-11 ', { year: 2025, month: 11 }, 'novembre 2025', '2025'],
    ['2025-13', null, 'mars 2026', '2026'],
    ['2025-00', null, 'mars 2026', '2026'],
    ['', null, 'mars 2026', '2026'],
    ['1990-05', { year: 1990, month: 5 }, 'mai 1990', '2000'],
  ])('reads %j, shows it and opens on its year', (value, parsed, text, opensOn) => {
    expect(parseMonth(value)).toEqual(parsed);
    mount(value);
    expect(screen.getByRole('button', { name: `${fr.openAria}: ${text}` })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: `${fr.openAria}: ${text}` }));
    expect(year()).toBe(opensOn);
  });

  it('stops the year at 2000 and 2100 and applies the chosen month on two digits', () => {
    const onChange = mount('2001-03');
    fireEvent.click(screen.getByRole('button', { name: /Ouvrir/ }));
    fireEvent.click(dialog().getByRole('button', { name: fr.prevYearAria }));
    expect(year()).toBe('2000');
    expect((dialog().getByRole('button', { name: fr.prevYearAria }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(dialog().getByRole('button', { name: 'sept.' }));
    fireEvent.click(dialog().getByRole('button', { name: fr.apply }));
    expect(onChange).toHaveBeenCalledWith('2000-09');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('reaches 2100 at most', () => {
    mount('2099-01');
    fireEvent.click(screen.getByRole('button', { name: /Ouvrir/ }));
    fireEvent.click(dialog().getByRole('button', { name: fr.nextYearAria }));
    expect(year()).toBe('2100');
    expect((dialog().getByRole('button', { name: fr.nextYearAria }) as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ['cancel', () => fireEvent.click(dialog().getByRole('button', { name: fr.cancel }))],
    ['the close button', () => fireEvent.click(dialog().getByRole('button', { name: fr.closeAria }))],
    ['Escape', () => fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' })],
  ])('closes on %s without a change', (_how, close) => {
    const onChange = mount('2025-02');
    fireEvent.click(screen.getByRole('button', { name: /Ouvrir/ }));
    fireEvent.click(dialog().getByRole('button', { name: 'juin' }));
    close();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });
});
