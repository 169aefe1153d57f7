import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { UiLanguageContext } from '../i18n/UiLanguageContext';
import type { UiLanguage } from '../i18n/languages';
import { InfoModal } from './InfoModal';
import {
  collectMissingFields,
  isBlankValue,
  isNonPositiveAmount,
  keptLineItems,
  missingFieldsMessage,
  stripRequiredMark,
  useRequiredFieldsAlert,
  validateDocumentForm,
  validateSupplierDocumentForm,
} from './requiredFields';

afterEach(cleanup);

describe('required-field check', () => {
  it.each([
    [undefined, true],
    [null, true],
    ['  ', true],
    [Number.NaN, true],
    [[], true],
    [0, false],
    ['x', false],
    [[1], false],
    [false, false],
  ])('isBlankValue(%j) is %s', (value, blank) => {
    expect(isBlankValue(value)).toBe(blank);
  });

  it.each([
    ['abc', true],
    ['0', true],
    [-5, true],
    ['', true],
    [null, true],
    ['12.5', false],
    [1, false],
  ])('isNonPositiveAmount(%j) is %s', (value, bad) => {
    expect(isNonPositiveAmount(value)).toBe(bad);
  });

  it.each([
    ['Total (DZD) *', 'Total (DZD)'],
    ['Client**  ', 'Client'],
    ['Montant * * ', 'Montant'],
    ['  Nom ', 'Nom'],
    ['A * B', 'A * B'],
  ])('stripRequiredMark(%j) is %j', (label, stripped) => {
    expect(stripRequiredMark(label)).toBe(stripped);
  });

  it('lists missing entries in order; 0 is present, an empty list missing, invalid decides when given', () => {
    expect(
      collectMissingFields([
        { label: 'Quantité *', value: 0 },
        { label: 'Articles *', value: [] },
        { label: 'Client *', value: '', invalid: false },
        { label: 'Montant *', value: '120', invalid: true },
        { label: 'Nom', value: ' ' },
      ]),
    ).toEqual(['Articles', 'Montant', 'Nom']);
  });

  it('writes the intro, an empty line and one bullet line per label', () => {
    expect(missingFieldsMessage("Complétez ce qui suit avant d'enregistrer :", ['Client', 'Total'])).toBe(
      "Complétez ce qui suit avant d'enregistrer :\n\n• Client\n• Total",
    );
    expect(missingFieldsMessage('x', [])).toBe('');
  });

  const items = [
    { description: ' ', quantity: 3 },
    { description: 'Écran', quantity: '0' },
    { description: 'Batterie', quantity: '2' },
  ];

  it('keeps line items with a description and a positive quantity', () => {
    expect(keptLineItems(items)).toEqual([{ description: 'Batterie', quantity: '2' }]);
  });

  it.each([
    [{ numero: 'F-1', clientName: 'Ali', items }, {}, []],
    [{ numero: '', clientName: ' ', items: [] }, {}, ['N°', 'Client', 'Articles']],
    [{ numero: 'F-1', clientName: 'Ali', items }, { totalAmount: 0 }, ['Total']],
    [{ numero: 'F-1', clientName: 'Ali', items }, { totalAmount: 10 }, []],
  ])('validateDocumentForm(%j, %j) gives %j', (form, options, missing) => {
    const labels = { numero: 'N° *', client: 'Client *', articles: 'Articles', totalInvalid: 'Total' };
    expect(validateDocumentForm(form, labels, options)).toEqual(missing);
  });

  it('checks the supplier document total whenever its label is given', () => {
    const form = { numero: 'BC-1', supplierName: '', items };
    expect(validateSupplierDocumentForm(form, { numero: 'N°', supplier: 'Fournisseur', articles: 'Articles' }, 0)).toEqual([
      'Fournisseur',
    ]);
    expect(
      validateSupplierDocumentForm(form, { numero: 'N°', supplier: 'Fournisseur', articles: 'A', totalInvalid: 'Total' }, Number.NaN),
    ).toEqual(['Fournisseur', 'Total']);
  });
});

describe('useRequiredFieldsAlert', () => {
  const wrapper = (lang: UiLanguage) =>
    function Wrapper({ children }: { children: ReactNode }) {
      return <UiLanguageContext.Provider value={lang}>{children}</UiLanguageContext.Provider>;
    };

  it.each([
    ['fr', 'À compléter', 'OK'],
    ['ar', 'ناقص للحفظ', 'حسناً'],
    ['es', 'Falta información', 'Entendido'],
  ] as const)('opens in %s with the listed labels and closes', (lang, title, ok) => {
    const { result } = renderHook(() => useRequiredFieldsAlert(), { wrapper: wrapper(lang) });
    let stopped = true;
    act(() => {
      stopped = result.current.showMissingFields([]);
    });
    expect(stopped).toBe(false);
    expect(result.current.validationAlertProps.open).toBe(false);
    act(() => {
      stopped = result.current.showMissingFields(['Client']);
    });
    expect(stopped).toBe(true);
    const props = result.current.validationAlertProps;
    expect(props).toMatchObject({ open: true, title, okLabel: ok });
    expect(props.message).toBe(`${result.current.validationCopy.missingIntro}\n\n• Client`);
    render(<InfoModal {...props} />);
    fireEvent.click(screen.getByRole('button', { name: ok }));
    expect(result.current.validationAlertProps).toMatchObject({ open: false, message: '' });
  });

  it('shows a trimmed save error and ignores an empty one', () => {
    const { result } = renderHook(() => useRequiredFieldsAlert());
    act(() => result.current.showSaveError('   '));
    expect(result.current.validationAlertProps.open).toBe(false);
    act(() => result.current.showSaveError('  Command invoice_save not found '));
    expect(result.current.validationAlertProps).toMatchObject({
      open: true,
      title: 'ناقص للحفظ',
      message: 'Command invoice_save not found',
    });
  });
});
