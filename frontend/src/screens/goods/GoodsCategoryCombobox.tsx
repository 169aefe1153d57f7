// The category field of the goods form: a combobox that shows the categories by their labels
// in the interface language and hands back the stored word of the category typed or picked
// (a new category as typed). Props in, markup out, no calls.
import { useMemo, useState } from 'react';
import { SuggestionCombobox } from '../../components';
import { type DashboardStrings, goodsCategoryFromText, goodsCategoryLabel, type TextDirection, type UiLanguage } from '../../i18n';
import { goodsCategoryComboboxProps } from './goodsCategoryField';

export interface GoodsCategoryComboboxProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  /** The stored category. */
  value: string;
  categories: readonly string[];
  onChange: (category: string) => void;
}

export function GoodsCategoryCombobox({ strings, language, dir, value, categories, onChange }: GoodsCategoryComboboxProps) {
  const [listsRound, setListsRound] = useState(0);
  const allLabel = strings.frameFilterAll;
  // The lists are read again when the categories, the language or the lists themselves change,
  // not at each key typed in the form.
  const wiring = useMemo(
    () => goodsCategoryComboboxProps(language, categories, allLabel, () => setListsRound((n) => n + 1)),
    [language, categories, allLabel, listsRound],
  );
  return (
    <SuggestionCombobox
      {...wiring}
      value={goodsCategoryLabel(language, value, allLabel)}
      onChange={(text) => onChange(goodsCategoryFromText(text))}
      dir={dir}
      addToListLabel={strings.goodsFieldCategoryAddToList}
      editSuggestionLabel={strings.frameEditAria}
      deleteSuggestionLabel={strings.frameDeleteAria}
      saveEditLabel={strings.goodsSave}
      cancelEditLabel={strings.goodsCancel}
    />
  );
}
