// The suggestion families of the dashboard's free-text fields, with the names of their lists.
// The payment-method and account families live beside the payment picker
// (components/paymentMethods.ts) and use the same store.
import { canonicalGoodsCategory, GOODS_CATEGORY_WORDS } from '../commands/goodsCategory';
import type { UiLanguage } from '../i18n/languages';
import { allChoiceWord } from '../i18n/storedWords';
import {
  cashCategoryCatalogue,
  cashCategoryLabel,
  catalogueEntryOf,
  colorEntryOf,
  colorLabel,
  deviceBrandNames,
  isBuiltinBrand,
  issueLabel,
  repairColorCatalogue,
  repairIssueCatalogue,
  type CatalogueEntry,
} from './catalogues';
import type { SuggestionFamily } from './family';

/** The names of the lists of these families, as stored and as sent to the back end. */
export const familyListKeys = {
  brand: 'tolvane_brandSuggestionsV1',
  brandHidden: 'tolvane_brandSuggestionsHiddenV1',
  color: 'tolvane_colorSuggestionsV1',
  colorHidden: 'tolvane_colorSuggestionsHiddenV1',
  goodsCategory: 'tolvane_goodsCategorySuggestionsV1',
  goodsCategoryHidden: 'tolvane_goodsCategorySuggestionsHiddenV1',
  issue: 'tolvane_issueSuggestionsV1',
  issueHidden: 'tolvane_issueSuggestionsHiddenV1',
  cashCategory: 'tolvane_treasuryCategorySuggestionsV1',
  cashCategoryHidden: 'tolvane_treasuryCategorySuggestionsHiddenV1',
} as const;

const trimmed = (text: string) => text.trim();

/** Two texts are one entry when their shown forms, trimmed and lower-cased, are equal and not blank. */
const sameShown =
  (label: (text: string, language: UiLanguage) => string) =>
  (a: string, b: string, language: UiLanguage): boolean => {
    const x = label(a.trim(), language).trim().toLowerCase();
    return x !== '' && x === label(b.trim(), language).trim().toLowerCase();
  };

const sameTrimmed = (a: string, b: string): boolean => {
  const x = a.trim().toLowerCase();
  return x !== '' && x === b.trim().toLowerCase();
};

export const brandFamily: SuggestionFamily = {
  ownKey: familyListKeys.brand,
  hiddenKey: familyListKeys.brandHidden,
  scriptFilter: false,
  builtins: () => deviceBrandNames,
  normalize: trimmed,
  display: (text) => text,
  isBuiltin: isBuiltinBrand,
  sameEntry: sameTrimmed,
};

/** A family over a catalogue with a form in each language. */
function catalogueFamily(
  keys: { ownKey: string; hiddenKey: string },
  catalogue: readonly CatalogueEntry[],
  entryOf: (text: string) => CatalogueEntry | null,
  label: (text: string, language: UiLanguage) => string,
): SuggestionFamily {
  return {
    ...keys,
    scriptFilter: true,
    builtins: (language) => catalogue.map((row) => row[language]),
    normalize: trimmed,
    display: label,
    isBuiltin: (text) => entryOf(text) !== null,
    sameEntry: sameShown(label),
  };
}

export const colorFamily = catalogueFamily(
  { ownKey: familyListKeys.color, hiddenKey: familyListKeys.colorHidden },
  repairColorCatalogue,
  colorEntryOf,
  colorLabel,
);

export const issueFamily = catalogueFamily(
  { ownKey: familyListKeys.issue, hiddenKey: familyListKeys.issueHidden },
  repairIssueCatalogue,
  (text) => catalogueEntryOf(repairIssueCatalogue, text),
  issueLabel,
);

export const cashCategoryFamily = catalogueFamily(
  { ownKey: familyListKeys.cashCategory, hiddenKey: familyListKeys.cashCategoryHidden },
  cashCategoryCatalogue,
  (text) => catalogueEntryOf(cashCategoryCatalogue, text),
  cashCategoryLabel,
);

const sameCategory = (a: string, b: string): boolean => {
  const x = canonicalGoodsCategory(a).toLowerCase();
  return x !== '' && x === canonicalGoodsCategory(b).toLowerCase();
};

/**
 * Goods categories work on their canonical form; the word for all categories and the four
 * stored categories are never remembered, hidden or renamed, a text that the context already
 * uses is not remembered, and a category that a record uses cannot be managed.
 */
export const goodsCategoryFamily: SuggestionFamily = {
  ownKey: familyListKeys.goodsCategory,
  hiddenKey: familyListKeys.goodsCategoryHidden,
  scriptFilter: false,
  builtins: () => GOODS_CATEGORY_WORDS,
  normalize: canonicalGoodsCategory,
  display: (text) => text,
  isBuiltin: (text) => {
    const category = canonicalGoodsCategory(text);
    return category === allChoiceWord || (GOODS_CATEGORY_WORDS as readonly string[]).includes(category);
  },
  sameEntry: sameCategory,
  contextBlocksRemember: true,
  contextBlocksManage: true,
};
