import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SuggestionCombobox, type SuggestionComboboxProps } from './SuggestionCombobox';

afterEach(cleanup);

type Props = Partial<SuggestionComboboxProps>;

function Field(props: Props & { initial?: string; onValue?: (v: string) => void }) {
  const { initial = '', onValue, ...rest } = props;
  const [value, setValue] = useState(initial);
  return (
    <SuggestionCombobox
      suggestions={['Banque', 'CCP']}
      addToListLabel="Ajouter à la liste"
      {...rest}
      value={value}
      onChange={(next) => {
        onValue?.(next);
        setValue(next);
      }}
    />
  );
}

const input = () => screen.getByRole<HTMLInputElement>('combobox');
const options = () => screen.queryAllByRole('option').map((o) => o.textContent?.trim());
const highlighted = () =>
  screen.queryAllByRole('option').findIndex((o) => o.getAttribute('aria-selected') === 'true');
const key = (k: string, target: HTMLElement = input()) => fireEvent.keyDown(target, { key: k });

describe('SuggestionCombobox', () => {
  it('opens on focus, filters by the typed text and offers to add a new value', () => {
    render(<Field />);
    expect(screen.queryByRole('listbox')).toBeNull();
    fireEvent.focus(input());
    expect(input()).toHaveProperty('ariaExpanded', 'true');
    expect(options()).toEqual(['Banque', 'CCP']);
    fireEvent.change(input(), { target: { value: 'ban' } });
    expect(options()).toEqual(['Banque', 'Ajouter à la liste ban']);
    fireEvent.change(input(), { target: { value: 'banque' } });
    expect(options()).toEqual(['Banque']);
    fireEvent.change(input(), { target: { value: 'zz' } });
    fireEvent.change(input(), { target: { value: '' } });
    expect(options()).toEqual(['Banque', 'CCP']);
  });

  it('shows a single dash row when nothing is offered', () => {
    render(<Field suggestions={[]} />);
    fireEvent.focus(input());
    expect(options()).toEqual([]);
    expect(screen.getByRole('listbox').textContent?.trim()).toBe('—');
  });

  it('remembers an added value once and then sets the trimmed text; a pick never remembers', () => {
    const remember = vi.fn();
    const onValue = vi.fn();
    render(<Field rememberSuggestion={remember} contextStrings={['ctx']} onValue={onValue} />);
    fireEvent.focus(input());
    fireEvent.change(input(), { target: { value: '  Edahabia ' } });
    fireEvent.click(screen.getByText('Edahabia'));
    expect(remember).toHaveBeenCalledTimes(1);
    expect(remember).toHaveBeenCalledWith('Edahabia', ['ctx']);
    expect(onValue).toHaveBeenLastCalledWith('Edahabia');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(input().value).toBe('Edahabia');

    fireEvent.focus(input());
    fireEvent.change(input(), { target: { value: 'cc' } });
    fireEvent.click(screen.getByText('CCP'));
    expect(remember).toHaveBeenCalledTimes(1);
    expect(onValue).toHaveBeenLastCalledWith('CCP');
  });

  it.each([
    [['ArrowDown'], 1],
    [['ArrowDown', 'ArrowDown'], 2],
    [['ArrowDown', 'ArrowDown', 'ArrowDown'], 0],
    [['ArrowUp'], 2],
    [['ArrowUp', 'ArrowUp'], 1],
  ])('after %j the highlight is on item %s and Enter chooses it', (keys, index) => {
    const onValue = vi.fn();
    render(<Field suggestions={['Banque', 'CCP', 'Chèque']} onValue={onValue} />);
    fireEvent.focus(input());
    expect(highlighted()).toBe(0);
    keys.forEach((k) => key(k));
    expect(highlighted()).toBe(index);
    key('Enter');
    expect(onValue).toHaveBeenCalledWith(['Banque', 'CCP', 'Chèque'][index]);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('opens with an arrow key, returns the highlight to the first item when the query changes, closes on Escape', () => {
    render(<Field />);
    fireEvent.focus(input());
    key('Escape');
    expect(screen.queryByRole('listbox')).toBeNull();
    key('ArrowDown');
    expect(options()).toEqual(['Banque', 'CCP']);
    key('ArrowDown');
    expect(highlighted()).toBe(1);
    fireEvent.change(input(), { target: { value: 'b' } });
    expect(highlighted()).toBe(0);
  });

  it('opens filtered by the trimmed value', () => {
    render(<Field initial=" ccp " />);
    fireEvent.focus(input());
    expect(input().value).toBe('ccp');
    expect(options()).toEqual(['CCP']);
  });

  it.each([
    ['a press outside keeps the typed text, trimmed', 'press', '  Edahabia ', 'Edahabia'],
    ['Tab keeps the typed text', 'tab', 'Edahabia', 'Edahabia'],
    ['the focus moving on keeps the typed text', 'focus', 'Edahabia', 'Edahabia'],
    ['a press outside with the field emptied empties it', 'press', '', ''],
    ['Escape drops the typed text', 'escape', 'Edahabia', 'CCP'],
  ] as const)('%s and never remembers it', (_name, how, typed, expected) => {
    const remember = vi.fn();
    const onValue = vi.fn();
    render(
      <div>
        <Field initial="CCP" rememberSuggestion={remember} onValue={onValue} />
        <button type="button">elsewhere</button>
      </div>,
    );
    const elsewhere = screen.getByText('elsewhere');
    act(() => input().focus());
    fireEvent.change(input(), { target: { value: typed } });
    if (how === 'press') fireEvent.mouseDown(elsewhere);
    if (how === 'escape') key('Escape');
    // Tab's default moves the focus on, which the page does itself; here it is done by hand.
    if (how === 'tab') key('Tab');
    if (how !== 'escape') act(() => elsewhere.focus());
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(input().value).toBe(expected);
    expect(onValue.mock.calls).toEqual(expected === 'CCP' ? [] : [[expected]]);
    expect(remember).not.toHaveBeenCalled();
  });

  it('leaves the value alone when the field is left without typing, or when only the window loses the focus', () => {
    const onValue = vi.fn();
    render(
      <div>
        <Field initial=" CCP " onValue={onValue} />
        <button type="button">elsewhere</button>
      </div>,
    );
    act(() => input().focus());
    fireEvent.mouseDown(screen.getByText('elsewhere'));
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(input().value).toBe(' CCP ');
    act(() => input().blur());
    act(() => input().focus());
    fireEvent.change(input(), { target: { value: 'Banque' } });
    // The field still holds the focus: the window itself was left.
    fireEvent.blur(input(), { relatedTarget: null });
    expect(screen.getByRole('listbox')).toBeTruthy();
    expect(onValue).not.toHaveBeenCalled();
  });

  it('does nothing while disabled', () => {
    render(<Field disabled />);
    fireEvent.focus(input());
    key('ArrowDown');
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  function managed(initial: string) {
    const onEdit = vi.fn();
    const onDelete = vi.fn();
    const onValue = vi.fn();
    render(
      <Field
        initial={initial}
        suggestions={['Banque', 'Edahabia']}
        canManageSuggestion={(text) => text !== 'Banque'}
        onEditSuggestion={onEdit}
        onDeleteSuggestion={onDelete}
        onValue={onValue}
      />,
    );
    fireEvent.focus(input());
    // Focus filters by the value; an empty query shows every suggestion.
    fireEvent.change(input(), { target: { value: '' } });
    return { onEdit, onDelete, onValue };
  }

  it('shows rename and delete buttons only on manageable suggestions', () => {
    managed('');
    const [bank, own] = screen.getAllByRole('option');
    expect(within(bank!).queryByRole('button', { name: 'Edit' })).toBeNull();
    expect(within(own!).getByRole('button', { name: 'Edit' })).toBeTruthy();
    expect(within(own!).getByRole('button', { name: 'Delete' })).toBeTruthy();
  });

  it.each([
    ['the value, to a new text', 'edahabia', ' Baridi ', ['Edahabia', 'Baridi'], 'Baridi'],
    ['another suggestion', 'Banque', 'Baridi', ['Edahabia', 'Baridi'], null],
    ['the value, to itself in other case', 'Edahabia', 'EDAHABIA', null, null],
    ['the value, to a blank', 'Edahabia', '   ', null, null],
  ])('renaming %s', (_name, initial, typed, edited, newValue) => {
    const { onEdit, onValue } = managed(initial);
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    const rename = document.querySelector<HTMLInputElement>('.rm-combo-option-edit-input');
    expect(rename?.value).toBe('Edahabia');
    expect(document.activeElement).toBe(rename);
    fireEvent.change(rename!, { target: { value: typed } });
    key('Enter', rename!);
    expect(document.querySelector('.rm-combo-option-edit-input')).toBeNull();
    if (edited) expect(onEdit).toHaveBeenCalledWith(...edited);
    else expect(onEdit).not.toHaveBeenCalled();
    if (newValue) expect(onValue).toHaveBeenCalledWith(newValue);
    else expect(onValue).not.toHaveBeenCalled();
    expect(screen.getByRole('listbox')).toBeTruthy();
  });

  it.each([
    ['the value', ' EDAHABIA', ''],
    ['another suggestion', 'Banque', null],
  ])('deleting %s keeps the list open', (_name, initial, newValue) => {
    const { onDelete, onValue } = managed(initial);
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onDelete).toHaveBeenCalledWith('Edahabia');
    if (newValue === null) expect(onValue).not.toHaveBeenCalled();
    else expect(onValue).toHaveBeenCalledWith(newValue);
    expect(screen.getByRole('listbox')).toBeTruthy();
  });

  it('Escape during a rename ends it and does not reach an enclosing dialog', () => {
    const dialogEscape = vi.fn();
    const onDocumentKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') dialogEscape();
    };
    document.addEventListener('keydown', onDocumentKey);
    try {
      managed('');
      fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
      const rename = document.querySelector<HTMLInputElement>('.rm-combo-option-edit-input')!;
      key('Escape', rename);
      expect(document.querySelector('.rm-combo-option-edit-input')).toBeNull();
      expect(screen.getByRole('listbox')).toBeTruthy();
      expect(dialogEscape).not.toHaveBeenCalled();
      key('Escape');
      expect(screen.queryByRole('listbox')).toBeNull();
      expect(dialogEscape).toHaveBeenCalledTimes(1);
    } finally {
      document.removeEventListener('keydown', onDocumentKey);
    }
  });
});
