// The method and account fields of the payment forms. The method field offers the built-in
// methods in the interface language, the shop's own remembered methods and those of the
// records the form shows; the account field appears for the methods that go through a CCP
// or bank account.
import { useMemo, useState } from 'react';
import type { TextDirection, UiLanguage } from '../i18n/languages';
import {
  defaultPaymentMethod,
  forgetPaymentAccount,
  forgetPaymentMethod,
  getPaymentPickerStrings,
  paymentAccountKind,
  paymentAccountSuggestions,
  paymentMethodIndex,
  paymentMethodSuggestions,
  rememberPaymentAccount,
  rememberPaymentMethod,
  renamePaymentAccount,
  renamePaymentMethod,
} from './paymentMethods';
import { SuggestionCombobox } from './SuggestionCombobox';

export interface PaymentMethodPickerProps {
  method: string;
  account: string;
  onMethodChange: (method: string) => void;
  onAccountChange: (account: string) => void;
  methodsFromHistory: readonly string[];
  ccpAccountsFromHistory: readonly string[];
  bankAccountsFromHistory: readonly string[];
  uiLanguage: UiLanguage;
  dir?: TextDirection | undefined;
  onSuggestionsChanged?: () => void | undefined;
  suggestionsRevision?: number | undefined;
  className?: string | undefined;
}

const isOwnMethod = (text: string) => paymentMethodIndex(text) === null;
const always = () => true;

export function PaymentMethodPicker({
  method,
  account,
  onMethodChange,
  onAccountChange,
  methodsFromHistory,
  ccpAccountsFromHistory,
  bankAccountsFromHistory,
  uiLanguage,
  dir = 'ltr',
  onSuggestionsChanged,
  suggestionsRevision = 0,
  className = 'payment-method-fields',
}: PaymentMethodPickerProps) {
  const strings = getPaymentPickerStrings(uiLanguage);
  // A change made through this picker is seen at once, even by a form that keeps no revision.
  const [ownRevision, setOwnRevision] = useState(0);
  const changed = () => {
    setOwnRevision((n) => n + 1);
    onSuggestionsChanged?.();
  };

  const methodSuggestions = useMemo(
    () => paymentMethodSuggestions(methodsFromHistory, uiLanguage),
    // The revisions tell that a remembered list changed in storage.
    [methodsFromHistory, uiLanguage, suggestionsRevision, ownRevision],
  );

  const shownMethod = method.trim() ? method : defaultPaymentMethod(uiLanguage);
  const kind = paymentAccountKind(shownMethod);
  const historyAccounts = kind === 'ccp' ? ccpAccountsFromHistory : bankAccountsFromHistory;
  const accountSuggestions = useMemo(
    () => (kind === 'none' ? [] : paymentAccountSuggestions(historyAccounts, kind, uiLanguage)),
    [kind, historyAccounts, uiLanguage, suggestionsRevision, ownRevision],
  );

  return (
    <div className={className} dir={dir}>
      <label className="rm-field">
        <span>{strings.methodLabel}</span>
        <SuggestionCombobox
          value={shownMethod}
          onChange={onMethodChange}
          placeholder={strings.methodPh}
          dir={dir}
          suggestions={methodSuggestions}
          contextStrings={methodsFromHistory}
          addToListLabel={strings.addToList}
          rememberSuggestion={(text) => {
            rememberPaymentMethod(text, methodsFromHistory, uiLanguage);
            changed();
          }}
          canManageSuggestion={isOwnMethod}
          onEditSuggestion={(from, to) => {
            renamePaymentMethod(from, to, uiLanguage);
            changed();
          }}
          onDeleteSuggestion={(text) => {
            forgetPaymentMethod(text, uiLanguage);
            changed();
          }}
          editSuggestionLabel={strings.ariaEdit}
          deleteSuggestionLabel={strings.ariaDelete}
          saveEditLabel={strings.ariaEdit}
          cancelEditLabel={strings.cancel}
        />
      </label>
      {kind === 'none' ? null : (
        <label className="rm-field">
          <span>
            {kind === 'ccp' ? strings.ccpAccountLabel : strings.bankAccountLabel}{' '}
            <span className="rm-required-star">*</span>
          </span>
          <SuggestionCombobox
            value={account}
            onChange={onAccountChange}
            placeholder={strings.accountPh}
            dir={dir}
            suggestions={accountSuggestions}
            contextStrings={historyAccounts}
            addToListLabel={strings.addToList}
            rememberSuggestion={(text) => {
              rememberPaymentAccount(text, historyAccounts, kind, uiLanguage);
              changed();
            }}
            canManageSuggestion={always}
            onEditSuggestion={(from, to) => {
              renamePaymentAccount(from, to, kind, uiLanguage);
              changed();
            }}
            onDeleteSuggestion={(text) => {
              forgetPaymentAccount(text, kind);
              changed();
            }}
            editSuggestionLabel={strings.ariaEdit}
            deleteSuggestionLabel={strings.ariaDelete}
            saveEditLabel={strings.ariaEdit}
            cancelEditLabel={strings.cancel}
          />
        </label>
      )}
    </div>
  );
}
