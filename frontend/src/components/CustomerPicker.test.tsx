import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CustomerPicker } from './CustomerPicker';
import type { PickedCustomer } from './useCustomerSearch';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const amine: PickedCustomer = { id: 1, name: ' Amine Khelifi ', phone: '0550 12 34 56 ' };
const sara: PickedCustomer = { id: 2, name: 'Sara Bouzid', phone: '0661 22 33 44' };

/** A search whose answers the test hands out, one promise per call. */
function heldSearch() {
  const calls: { text: string; answer: (rows: PickedCustomer[]) => void; fail: () => void }[] = [];
  const search = vi.fn(
    (text: string) =>
      new Promise<readonly PickedCustomer[]>((resolve, reject) => {
        calls.push({ text, answer: resolve, fail: () => reject(new Error('database is locked')) });
      }),
  );
  return { search, calls };
}

const input = () => screen.getByRole<HTMLInputElement>('combobox');
const listText = () => screen.getByRole('listbox').textContent;
const entries = () => screen.queryAllByRole('option').map((option) => option.textContent);

function mount(search: (text: string) => Promise<readonly PickedCustomer[]>, onPick = vi.fn()) {
  render(<CustomerPicker search={search} onPick={onPick} placeholder="Chercher" emptyText="Aucun client trouvé" />);
  return onPick;
}

describe('CustomerPicker', () => {
  it('lists the first customers on focus, then what the text finds once the typing pauses', async () => {
    vi.useFakeTimers();
    const { search, calls } = heldSearch();
    mount(search);
    fireEvent.focus(input());
    expect(listText()).toBe('…');
    await act(async () => vi.advanceTimersByTime(280));
    expect(calls.map((call) => call.text)).toEqual(['']);
    await act(async () => calls[0]!.answer([amine, sara]));
    expect(entries()).toEqual(['Amine Khelifi - 0550 12 34 56', 'Sara Bouzid - 0661 22 33 44']);

    for (const text of ['s', 'sa', 'sar']) fireEvent.change(input(), { target: { value: text } });
    await act(async () => vi.advanceTimersByTime(279));
    expect(calls).toHaveLength(1);
    expect(listText()).toBe('…');
    await act(async () => vi.advanceTimersByTime(1));
    expect(calls.map((call) => call.text)).toEqual(['', 'sar']);
    await act(async () => calls[1]!.answer([sara]));
    expect(entries()).toEqual(['Sara Bouzid - 0661 22 33 44']);
  });

  it('drops an answer to a text that has changed since, and lists nobody after a failure', async () => {
    vi.useFakeTimers();
    const { search, calls } = heldSearch();
    mount(search);
    fireEvent.change(input(), { target: { value: 'am' } });
    await act(async () => vi.advanceTimersByTime(280));
    fireEvent.change(input(), { target: { value: 'ami' } });
    await act(async () => vi.advanceTimersByTime(280));
    await act(async () => calls[0]!.answer([sara]));
    expect(listText()).toBe('…');
    await act(async () => calls[1]!.fail());
    expect(entries()).toEqual([]);
    expect(listText()).toBe('Aucun client trouvé');
  });

  it('hands the chosen customer over by click or by the keys, and empties the field', async () => {
    // The answers come inside act(), so that the list's highlight is back on its first entry
    // (an effect of the answer) before the arrows move it; an answer rendered outside act()
    // could leave that effect pending until the first arrow, which it would then undo.
    const { search, calls } = heldSearch();
    const onPick = mount(search);
    fireEvent.change(input(), { target: { value: 'a' } });
    await waitFor(() => expect(calls).toHaveLength(1));
    await act(async () => calls[0]!.answer([amine, sara]));
    expect(entries()).toHaveLength(2);
    fireEvent.click(within(screen.getByRole('option', { name: 'Sara Bouzid - 0661 22 33 44' })).getByRole('button'));
    expect(onPick).toHaveBeenLastCalledWith(sara);
    expect(input().value).toBe('');
    expect(screen.queryByRole('listbox')).toBeNull();

    fireEvent.focus(input());
    await waitFor(() => expect(calls).toHaveLength(2));
    await act(async () => calls[1]!.answer([amine, sara]));
    expect(calls.map((call) => call.text)).toEqual(['a', '']);
    expect(entries()).toHaveLength(2);
    fireEvent.keyDown(input(), { key: 'ArrowDown' });
    fireEvent.keyDown(input(), { key: 'ArrowDown' });
    fireEvent.keyDown(input(), { key: 'Enter' });
    expect(onPick).toHaveBeenLastCalledWith(amine);
    expect(onPick).toHaveBeenCalledTimes(2);
  });

  it('closes without a choice at Escape and at a press elsewhere', async () => {
    const search = vi.fn(async () => [amine]);
    const onPick = mount(search);
    fireEvent.change(input(), { target: { value: 'am' } });
    await waitFor(() => expect(entries()).toHaveLength(1));
    fireEvent.keyDown(input(), { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(input().value).toBe('');
    fireEvent.focus(input());
    await waitFor(() => expect(entries()).toHaveLength(1));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(onPick).not.toHaveBeenCalled();
  });
});

describe('CustomerPicker with a text its owner keeps', () => {
  function Owner({ search, onPick }: { search: (text: string) => Promise<readonly PickedCustomer[]>; onPick: (c: PickedCustomer) => void }) {
    const [text, setText] = useState('');
    return (
      <CustomerPicker
        search={search}
        onPick={(customer) => {
          setText(customer.name.trim());
          onPick(customer);
        }}
        placeholder="Rechercher"
        emptyText="Aucun client"
        loadingText="Chargement…"
        pauseMs={250}
        text={text}
        onTextChange={setText}
      />
    );
  }

  it('fetches after its own pause, says it is loading, and keeps the chosen name in the field', async () => {
    vi.useFakeTimers();
    const { search, calls } = heldSearch();
    const onPick = vi.fn();
    render(<Owner search={search} onPick={onPick} />);
    fireEvent.change(input(), { target: { value: 'am' } });
    expect(listText()).toBe('Chargement…');
    await act(async () => vi.advanceTimersByTime(249));
    expect(calls).toHaveLength(0);
    await act(async () => vi.advanceTimersByTime(1));
    await act(async () => calls[0]!.answer([amine]));
    fireEvent.click(within(screen.getByRole('listbox')).getByRole('button'));
    expect(onPick).toHaveBeenCalledWith(amine);
    expect(input().value).toBe('Amine Khelifi');
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
