import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { NumberField } from './NumberField';

afterEach(cleanup);

const field = () => screen.getByRole<HTMLInputElement>(screen.queryByRole('spinbutton') ? 'spinbutton' : 'textbox');

describe('NumberField', () => {
  it.each([
    [0, true, ''],
    ['0', true, ''],
    [' 0 ', true, ''],
    ['', true, ''],
    [0.5, true, '0.5'],
    ['12', true, '12'],
    [-3, true, '-3'],
    [0, false, '0'],
    ['0', false, '0'],
  ])('shows %j with hideZero %s as %j', (value, hideZero, shown) => {
    render(<NumberField value={value} hideZero={hideZero} onChange={() => {}} />);
    expect(field().value).toBe(shown);
  });

  it('hides zeros unless told otherwise', () => {
    render(<NumberField value={0} onChange={() => {}} />);
    expect(field().value).toBe('');
  });

  it('is a number input unless the attributes give another type, and passes them on', () => {
    const { rerender } = render(<NumberField value={5} min={1} max={9} aria-label="qty" onChange={() => {}} />);
    expect(field().type).toBe('number');
    expect([field().min, field().max, field().getAttribute('aria-label')]).toEqual(['1', '9', 'qty']);
    rerender(<NumberField value={5} type="text" inputMode="decimal" onChange={() => {}} />);
    expect(field().type).toBe('text');
    expect(field().inputMode).toBe('decimal');
  });

  it('selects its whole content on focus, then calls the given onFocus', () => {
    const order: string[] = [];
    const onFocus = vi.fn(() => order.push(`focus ${field().selectionStart}-${field().selectionEnd}`));
    render(<NumberField type="text" value="1250" onChange={() => {}} onFocus={onFocus} />);

    fireEvent.focus(field());
    expect(onFocus).toHaveBeenCalledOnce();
    expect(order).toEqual(['focus 0-4']);
  });

  it('reports every change unchanged, the form keeping the text', () => {
    const seen: string[] = [];
    function Form() {
      const [text, setText] = useState('0');
      return (
        <NumberField
          value={text}
          onChange={(event) => {
            seen.push(event.target.value);
            setText(event.target.value);
          }}
        />
      );
    }
    render(<Form />);

    fireEvent.change(field(), { target: { value: '7' } });
    fireEvent.change(field(), { target: { value: '7.25' } });
    fireEvent.change(field(), { target: { value: '' } });
    expect(seen).toEqual(['7', '7.25', '']);
    expect(field().value).toBe('');
  });
});
