import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Field } from './Field';
import { RequiredMark } from './RequiredMark';
import { Switch } from './Switch';

afterEach(cleanup);

describe('Field', () => {
  it.each([
    ['a plain field', {}, 'Nom', null, false],
    ['a required field keeps the star out of the name', { required: true }, 'Nom', null, false],
    ['a hint describes the control', { hint: 'Au moins 4 chiffres' }, 'Nom', 'Au moins 4 chiffres', false],
    ['an error takes the hint\'s place and marks the control', { hint: 'Au moins 4 chiffres', error: 'Trop court' }, 'Nom', 'Trop court', true],
    ['an empty error leaves the hint', { hint: 'Au moins 4 chiffres', error: '' }, 'Nom', 'Au moins 4 chiffres', false],
  ] as const)('%s', (_label, props, name, note, invalid) => {
    const { container } = render(
      <Field label="Nom" {...props}>
        <input type="text" />
      </Field>,
    );
    const input = screen.getByRole('textbox', { name });
    const describedBy = input.getAttribute('aria-describedby');
    if (note === null) {
      expect(describedBy).toBeNull();
      expect(container.querySelector('.field-hint, .field-error')).toBeNull();
    } else {
      expect(describedBy).not.toBeNull();
      expect(document.getElementById(describedBy ?? '')?.textContent).toBe(note);
    }
    expect(input.getAttribute('aria-invalid')).toBe(invalid ? 'true' : null);
    expect(container.querySelector('.required-mark') !== null).toBe('required' in props);
    expect(container.querySelector('label')?.textContent).toBe(`Nom${'required' in props ? ' *' : ''}`);
  });
});

describe('RequiredMark', () => {
  it('shows a star that assistive technology skips', () => {
    const { container } = render(<RequiredMark />);
    const mark = container.querySelector('.required-mark');
    expect(mark?.textContent).toBe(' *');
    expect(mark?.getAttribute('aria-hidden')).toBe('true');
  });
});

describe('Switch', () => {
  it.each([
    [false, true],
    [true, false],
  ])('checked %s reports %s when pressed', (checked, reported) => {
    const onChange = vi.fn();
    render(<Switch label="Compte actif" checked={checked} onChange={onChange} />);
    const control = screen.getByRole<HTMLInputElement>('switch', { name: 'Compte actif' });
    expect(control.checked).toBe(checked);
    fireEvent.click(control);
    expect(onChange).toHaveBeenCalledWith(reported);
  });

  it('takes its label id from the given base, and two switches never share one', () => {
    const { container } = render(
      <>
        <Switch id="opt-active" label="Actif" checked={false} onChange={() => {}} />
        <Switch label="Admin" checked={false} onChange={() => {}} />
        <Switch label="Autre" checked={false} onChange={() => {}} />
      </>,
    );
    const ids = [...container.querySelectorAll('.switch > span')].map((label) => label.id);
    expect(ids[0]).toBe('opt-active-label');
    expect(new Set(ids).size).toBe(3);
    expect(screen.getByRole('switch', { name: 'Admin' })).toBeTruthy();
  });
});
