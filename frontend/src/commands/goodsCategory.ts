// The canonical form of a goods category: what the back end stores for the category text
// that a screen holds or an operator typed.

/** The four category words that the back end stores. */
export const GOODS_CATEGORY_WORDS = ['هاتف', 'لابتوب', 'كرت شاشة', 'ملحقات'] as const;

const ALIASES: ReadonlyMap<string, string> = new Map([
  ['هواتف', 'هاتف'],
  ['لاب توب', 'لابتوب'],
  ['لاب\u200cتوب', 'لابتوب'],
  ['كرت الشاشة', 'كرت شاشة'],
]);

/**
 * The category in Unicode NFC, trimmed, every run of blanks made one space, and a known
 * alias replaced by its stored word; any other text comes back in that folded form.
 */
export function canonicalGoodsCategory(category: string): string {
  const folded = category.normalize('NFC').trim().replace(/\s+/g, ' ');
  return ALIASES.get(folded) ?? folded;
}
