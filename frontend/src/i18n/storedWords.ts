// Words that the database stores in Arabic (statuses, types, categories). The back end
// writes, compares and filters on these exact words, and the screens send them back
// unchanged; only what the operator sees is translated. In Arabic a map shows the stored
// word itself, and a word that a map does not know is shown as stored, in every language.

import { canonicalGoodsCategory, GOODS_CATEGORY_WORDS } from '../commands/goodsCategory';
import type { UiLanguage } from './languages';

type ShownLanguage = Exclude<UiLanguage, 'ar'>;
type WordRow = readonly [stored: string, fr: string, en: string, es: string];
type WordMap = ReadonlyMap<string, Readonly<Record<ShownLanguage, string>>>;

function wordMap(rows: readonly WordRow[]): WordMap {
  return new Map(rows.map(([stored, fr, en, es]) => [stored, { fr, en, es }]));
}

function shown(map: WordMap, word: string, language: ShownLanguage): string | undefined {
  return map.get(word)?.[language];
}

/** The all-choice of the filters; the screens show it with their own "all" text. */
export const allChoiceWord = 'الكل';

/** The stored repair statuses, in the order of every status list. */
export const repairStatusWords = ['تم التسليم', 'تم الإصلاح', 'قيد الانتظار', 'تم الإلغاء'] as const;

/** Never stored: shown instead of the status of a repair whose estimated duration has run out. */
export const lateRepairWord = 'متأخر';

export const debtTypeWords = ['زبون', 'مورد'] as const;
export const debtStatusWords = ['مفتوح', 'مسدد جزئيا', 'مسدد'] as const;
export const goodsStatusWords = ['متوفر', 'كمية منخفضة', 'نفد'] as const;

const repairStatuses = wordMap([
  ['تم التسليم', 'Livré', 'Delivered', 'Entregado'],
  ['تم الإصلاح', 'Réparé', 'Repaired', 'Reparado'],
  ['قيد الانتظار', 'En attente', 'Waiting', 'En espera'],
  ['تم الإلغاء', 'Annulé', 'Cancelled', 'Cancelado'],
  // Older forms of waiting and repaired, still found in the data.
  ['🔥 تم الانتظار', 'En attente', 'Waiting', 'En espera'],
  ['✅ تم الإصلاح', 'Réparé', 'Repaired', 'Reparado'],
  [lateRepairWord, 'En retard', 'Late', 'Retrasado'],
]);

const debtTypes = wordMap([
  ['زبون', 'Client', 'Customer', 'Cliente'],
  ['مورد', 'Fournisseur', 'Supplier', 'Proveedor'],
]);

const debtStatuses = wordMap([
  ['مفتوح', 'Ouvert', 'Open', 'Abierta'],
  ['مسدد جزئيا', 'Partiel', 'Partial', 'Parcial'],
  ['مسدد', 'Solde', 'Paid', 'Pagada'],
]);

const goodsStatuses = wordMap([
  ['متوفر', 'En stock', 'In stock', 'En stock'],
  ['كمية منخفضة', 'Stock faible', 'Low stock', 'Stock bajo'],
  ['نفد', 'Rupture', 'Out of stock', 'Agotado'],
  [allChoiceWord, 'Tout', 'All', 'Todos'],
]);

const goodsCategories = wordMap([
  ['هاتف', 'Telephone', 'Phone', 'Telefono'],
  ['هواتف', 'Telephone', 'Phone', 'Telefono'],
  ['لابتوب', 'Portable', 'Laptop', 'Portatil'],
  ['كرت شاشة', 'Carte graphique', 'Graphics card', 'Tarjeta grafica'],
  ['ملحقات', 'Accessoires', 'Accessories', 'Accesorios'],
]);

/** A repair status; looked up with its surrounding blanks removed, then as given. */
export function repairStatusLabel(language: UiLanguage, status: string): string {
  if (language === 'ar') return status;
  return (
    shown(repairStatuses, status.trim(), language) ?? shown(repairStatuses, status, language) ?? status
  );
}

/** A debt type, looked up exactly as stored. */
export function debtTypeLabel(language: UiLanguage, type: string): string {
  if (language === 'ar') return type;
  return shown(debtTypes, type, language) ?? type;
}

/** A debt status, looked up exactly as stored. */
export function debtStatusLabel(language: UiLanguage, status: string): string {
  if (language === 'ar') return status;
  return shown(debtStatuses, status, language) ?? status;
}

/** A goods stock status (or the all-choice of its filter), looked up exactly as stored. */
export function goodsStatusLabel(language: UiLanguage, status: string): string {
  if (language === 'ar') return status;
  return shown(goodsStatuses, status, language) ?? status;
}

/**
 * A goods category. The all-choice shows the caller's own text; in Arabic the category
 * shows in its canonical form (the stored word for a known alias); otherwise it is looked
 * up as given, then in its canonical form.
 */
export function goodsCategoryLabel(
  language: UiLanguage,
  category: string,
  allLabel: string,
): string {
  if (category === allChoiceWord) return allLabel;
  const canonical = canonicalGoodsCategory(category);
  if (language === 'ar') return canonical;
  return (
    shown(goodsCategories, category, language) ??
    shown(goodsCategories, canonical, language) ??
    category
  );
}

/** A text compared as an operator means it: trimmed, inner blanks made one, case and accents ignored. */
function loose(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .trim()
    .replace(/\s+/g, ' ')
    .toLowerCase();
}

/**
 * The category to store for a text typed or picked in a category field: a stored category's
 * label in any of the languages ("Accessoires", "accesorios", "Téléphone") gives its stored
 * word, so that a screen in French stores what the Arabic screens and the filters know; any
 * other text gives its canonical form (a known Arabic alias becomes its stored word).
 */
export function goodsCategoryFromText(text: string): string {
  const canonical = canonicalGoodsCategory(text);
  const typed = loose(canonical);
  if (typed === '') return canonical;
  for (const word of GOODS_CATEGORY_WORDS) {
    const labels = goodsCategories.get(word);
    if (labels !== undefined && Object.values(labels).some((label) => loose(label) === typed)) return word;
  }
  return canonical;
}

/** The stored directions of a cash movement: money in, money out. */
export const cashMoneyIn = 'دخول';
export const cashMoneyOut = 'خروج';

/**
 * The built-in expense categories of the cash journal. A movement stores its category as the
 * operator typed it, in any language; each of these is known in all four.
 */
const cashCategoryRows: readonly Readonly<Record<UiLanguage, string>>[] = [
  { ar: 'كهرباء', fr: 'Électricité', en: 'Electricity', es: 'Electricidad' },
  { ar: 'إيجار', fr: 'Loyer', en: 'Rent', es: 'Alquiler' },
  { ar: 'ماء', fr: 'Eau', en: 'Water', es: 'Agua' },
  { ar: 'إنترنت', fr: 'Internet', en: 'Internet', es: 'Internet' },
  { ar: 'رواتب', fr: 'Salaires', en: 'Salaries', es: 'Salarios' },
  { ar: 'مستلزمات', fr: 'Fournitures', en: 'Supplies', es: 'Suministros' },
  { ar: 'صيانة', fr: 'Entretien', en: 'Maintenance', es: 'Mantenimiento' },
  { ar: 'نقل', fr: 'Transport', en: 'Transport', es: 'Transporte' },
  { ar: 'ضرائب', fr: 'Impôts', en: 'Taxes', es: 'Impuestos' },
  { ar: 'تسويق', fr: 'Marketing', en: 'Marketing', es: 'Marketing' },
  { ar: 'تأمين', fr: 'Assurance', en: 'Insurance', es: 'Seguro' },
  { ar: 'أخرى', fr: 'Autre', en: 'Other', es: 'Otro' },
];

function cashCategoryRow(text: string): Readonly<Record<UiLanguage, string>> | undefined {
  const wanted = text.trim();
  if (wanted === '') return undefined;
  return cashCategoryRows.find((row) => Object.values(row).includes(wanted));
}

/** The built-in categories in one language, in table order. */
export function cashBuiltinCategories(language: UiLanguage): string[] {
  return cashCategoryRows.map((row) => row[language]);
}

/** True for a built-in category written in any of the four languages (exact text after trimming). */
export function isCashBuiltinCategory(text: string): boolean {
  return cashCategoryRow(text) !== undefined;
}

/** A cash category as shown: a built-in one in the language, any other text trimmed as stored. */
export function cashCategoryLabel(language: UiLanguage, text: string): string {
  return cashCategoryRow(text)?.[language] ?? text.trim();
}

/**
 * The texts a category filter matches, lower-cased: the four names of a built-in category
 * without repeats, else the text alone.
 */
export function cashCategoryVariants(text: string): string[] {
  const row = cashCategoryRow(text);
  if (row === undefined) return [text.trim().toLowerCase()];
  return [...new Set(Object.values(row).map((name) => name.trim().toLowerCase()))];
}
