// The goods form's category field: the categories offered and shown by their labels in the
// interface language, while the form keeps and sends the stored word. The shop's own
// categories are the goods-category suggestion family, kept in their canonical form.
import { sortSuggestions } from '../../components/paymentMethods';
import { goodsCategoryFromText, goodsCategoryLabel, type UiLanguage } from '../../i18n';
import {
  type FamilyComboboxProps,
  familyHide,
  familyManageable,
  familyRemember,
  familyRename,
  familySuggestions,
  goodsCategoryFamily,
} from '../../suggestions';

/**
 * What the category combobox is given. `categories` are the stored categories the screen
 * knows (the four built-in ones and those of the records), the family's context; the texts
 * offered are labels, and every text the combobox hands back is turned into the category it
 * stands for before the family sees it. `onChanged` runs after each change of the lists.
 */
export function goodsCategoryComboboxProps(
  language: UiLanguage,
  categories: readonly string[],
  allLabel: string,
  onChanged: () => void = () => {},
): FamilyComboboxProps {
  const shown = familySuggestions(goodsCategoryFamily, language, categories).map((category) =>
    goodsCategoryLabel(language, category, allLabel),
  );
  const category = goodsCategoryFromText;
  return {
    suggestions: sortSuggestions(
      shown.filter((text, index) => shown.indexOf(text) === index),
      language,
    ),
    contextStrings: categories,
    rememberSuggestion: (text) => {
      familyRemember(goodsCategoryFamily, category(text), categories, language);
      onChanged();
    },
    canManageSuggestion: (text) => familyManageable(goodsCategoryFamily, category(text), language, categories),
    onEditSuggestion: (oldText, newText) => {
      familyRename(goodsCategoryFamily, category(oldText), category(newText), language);
      onChanged();
    },
    onDeleteSuggestion: (text) => {
      familyHide(goodsCategoryFamily, category(text), language);
      onChanged();
    },
  };
}
