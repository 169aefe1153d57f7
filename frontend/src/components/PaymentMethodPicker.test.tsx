import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { UiLanguage } from '../i18n/languages';

const bridge = await vi.hoisted(async () => (await import('../commands/testing')).createBridgeMock());
vi.mock('../ipc', () => ({ invoke: bridge.invoke, listen: bridge.listen, emit: bridge.emit }));

const { argsOf, fakeBackend } = await import('../commands/testing');
const { PaymentMethodPicker } = await import('./PaymentMethodPicker');
const { paymentSuggestionKeys } = await import('./paymentMethods');

beforeEach(() => {
  window.localStorage.clear();
  bridge.invoke.mockReset();
  fakeBackend(bridge.invoke, { replies: { ui_suggestions_set: null }, refuseUnknown: true });
});
afterEach(cleanup);

function Form({ lang, history = [], bank = [] }: { lang: UiLanguage; history?: string[]; bank?: string[] }) {
  const [method, setMethod] = useState('');
  const [account, setAccount] = useState('');
  return (
    <>
      <PaymentMethodPicker
        method={method}
        account={account}
        onMethodChange={(next) => {
          setMethod(next);
          setAccount('');
        }}
        onAccountChange={setAccount}
        methodsFromHistory={history}
        ccpAccountsFromHistory={[]}
        bankAccountsFromHistory={bank}
        uiLanguage={lang}
        dir={lang === 'ar' ? 'rtl' : 'ltr'}
      />
      <output data-testid="saved">{`${method}|${account}`}</output>
    </>
  );
}

const fields = () => screen.getAllByRole<HTMLInputElement>('combobox');
const optionTexts = () => screen.queryAllByRole('option').map((o) => o.textContent?.trim());
const openAll = (field: HTMLInputElement) => {
  fireEvent.focus(field);
  fireEvent.change(field, { target: { value: '' } });
};

describe('PaymentMethodPicker', () => {
  it.each([
    ['fr', 'Espèces', 'Mode de paiement'],
    ['ar', 'نقدي', 'طريقة الدفع'],
    ['es', 'Efectivo', 'Metodo de pago'],
  ] as const)('an empty method shows the cash word in %s', (lang, word, label) => {
    render(<Form lang={lang} />);
    expect(fields()).toHaveLength(1);
    expect(fields()[0]!.value).toBe(word);
    expect(screen.getByText(label)).toBeTruthy();
  });

  it('offers the built-in words without rename or delete buttons, and an account field for a bank method', () => {
    render(<Form lang="fr" bank={['BNA 0012']} />);
    openAll(fields()[0]!);
    expect(optionTexts()).toEqual(['Banque', 'CCP', 'Chèque', 'Espèces', 'Virement']);
    expect(screen.queryByRole('button', { name: 'Modifier' })).toBeNull();
    fireEvent.click(screen.getByText('Virement'));
    expect(fields()).toHaveLength(2);
    expect(screen.getByText('Compte bancaire')).toBeTruthy();
    openAll(fields()[1]!);
    expect(optionTexts()).toEqual(['BNA 0012']);
    const row = screen.getByRole('option');
    expect(within(row).getByRole('button', { name: 'Modifier' })).toBeTruthy();
    fireEvent.click(within(row).getByText('BNA 0012'));
    expect(screen.getByTestId('saved').textContent).toBe('Virement|BNA 0012');
  });

  it('adds an own method to the remembered list and offers it at once', async () => {
    render(<Form lang="fr" />);
    fireEvent.focus(fields()[0]!);
    fireEvent.change(fields()[0]!, { target: { value: 'Edahabia' } });
    fireEvent.click(screen.getByText('Ajouter à la liste'));
    expect(JSON.parse(window.localStorage.getItem(paymentSuggestionKeys.methods) ?? '[]')).toEqual(['Edahabia']);
    await vi.waitFor(() =>
      expect(argsOf(bridge.invoke, 'ui_suggestions_set')).toContainEqual({ key: paymentSuggestionKeys.methods, items: ['Edahabia'] }),
    );
    expect(fields()[0]!.value).toBe('Edahabia');
    openAll(fields()[0]!);
    expect(optionTexts()).toContain('Edahabia');
    const own = screen.getAllByRole('option').find((o) => o.textContent?.includes('Edahabia'))!;
    fireEvent.click(within(own).getByRole('button', { name: 'Supprimer' }));
    expect(optionTexts()).not.toContain('Edahabia');
    expect(screen.getByTestId('saved').textContent).toBe('|');
  });

  it('does not offer a remembered Arabic method in the French interface, but does in the Arabic one', () => {
    window.localStorage.setItem(paymentSuggestionKeys.methods, JSON.stringify(['بريدي موب']));
    render(<Form lang="fr" />);
    openAll(fields()[0]!);
    expect(optionTexts()).not.toContain('بريدي موب');
    cleanup();
    render(<Form lang="ar" />);
    openAll(fields()[0]!);
    expect(optionTexts()).toContain('بريدي موب');
  });
});
