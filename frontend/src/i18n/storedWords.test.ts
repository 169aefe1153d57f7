// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  debtStatusLabel,
  debtTypeLabel,
  goodsCategoryFromText,
  goodsCategoryLabel,
  goodsStatusLabel,
  repairStatusLabel,
} from './storedWords';
import type { UiLanguage } from './languages';

type Row = [word: string, fr: string, en: string, es: string];
const shownLanguages = ['fr', 'en', 'es'] as const;

/** Every row of a map in every language: Arabic shows the word, the others their column. */
function cases(rows: Row[]): [string, UiLanguage, string][] {
  return rows.flatMap(([word, ...texts]) => [
    [word, 'ar', word] as [string, UiLanguage, string],
    ...shownLanguages.map((code, i) => [word, code, texts[i] ?? ''] as [string, UiLanguage, string]),
  ]);
}

describe('repairStatusLabel', () => {
  it.each(
    cases([
      ['تم التسليم', 'Livré', 'Delivered', 'Entregado'],
      ['تم الإصلاح', 'Réparé', 'Repaired', 'Reparado'],
      ['قيد الانتظار', 'En attente', 'Waiting', 'En espera'],
      ['تم الإلغاء', 'Annulé', 'Cancelled', 'Cancelado'],
      ['🔥 تم الانتظار', 'En attente', 'Waiting', 'En espera'],
      ['✅ تم الإصلاح', 'Réparé', 'Repaired', 'Reparado'],
      ['متأخر', 'En retard', 'Late', 'Retrasado'],
      ['جاهز', 'جاهز', 'جاهز', 'جاهز'],
    ]),
  )('shows "%s" in %s as "%s"', (word, code, expected) => {
    expect(repairStatusLabel(code, word)).toBe(expected);
  });

  it('trims the status before looking it up, except in Arabic', () => {
    expect(repairStatusLabel('fr', ' قيد الانتظار ')).toBe('En attente');
    expect(repairStatusLabel('ar', ' قيد الانتظار ')).toBe(' قيد الانتظار ');
    expect(repairStatusLabel('en', ' جاهز ')).toBe(' جاهز ');
  });
});

describe.each([
  ['debtTypeLabel', debtTypeLabel, [
    ['زبون', 'Client', 'Customer', 'Cliente'],
    ['مورد', 'Fournisseur', 'Supplier', 'Proveedor'],
  ]],
  ['debtStatusLabel', debtStatusLabel, [
    ['مفتوح', 'Ouvert', 'Open', 'Abierta'],
    ['مسدد جزئيا', 'Partiel', 'Partial', 'Parcial'],
    ['مسدد', 'Solde', 'Paid', 'Pagada'],
  ]],
  ['goodsStatusLabel', goodsStatusLabel, [
    ['متوفر', 'En stock', 'In stock', 'En stock'],
    ['كمية منخفضة', 'Stock faible', 'Low stock', 'Stock bajo'],
    ['نفد', 'Rupture', 'Out of stock', 'Agotado'],
    ['الكل', 'Tout', 'All', 'Todos'],
  ]],
] as const)('%s', (_, label, rows) => {
  it.each(cases([...rows.map((row) => [...row] as Row), ['ساعة', 'ساعة', 'ساعة', 'ساعة']]))(
    'shows "%s" in %s as "%s"',
    (word, code, expected) => {
      expect(label(code, word)).toBe(expected);
    },
  );

  it('looks the word up exactly as stored, without trimming', () => {
    const word = rows[0][0];
    for (const code of shownLanguages) expect(label(code, ` ${word}`)).toBe(` ${word}`);
  });
});

describe('goodsCategoryLabel', () => {
  it.each(
    cases([
      ['هاتف', 'Telephone', 'Phone', 'Telefono'],
      ['لابتوب', 'Portable', 'Laptop', 'Portatil'],
      ['كرت شاشة', 'Carte graphique', 'Graphics card', 'Tarjeta grafica'],
      ['ملحقات', 'Accessoires', 'Accessories', 'Accesorios'],
      ['ساعة', 'ساعة', 'ساعة', 'ساعة'],
    ]),
  )('shows "%s" in %s as "%s"', (word, code, expected) => {
    expect(goodsCategoryLabel(code, word, 'ALL')).toBe(expected);
  });

  it.each([
    ['هواتف', 'هاتف', 'Telephone', 'Phone'],
    ['لاب توب', 'لابتوب', 'Portable', 'Laptop'],
    ['لاب\u200Cتوب', 'لابتوب', 'Portable', 'Laptop'],
    ['  كرت   الشاشة ', 'كرت شاشة', 'Carte graphique', 'Graphics card'],
    [' ملحقات\t', 'ملحقات', 'Accessoires', 'Accessories'],
  ])('reaches the row of "%s" through its canonical form', (word, arabic, french, english) => {
    expect(goodsCategoryLabel('ar', word, 'ALL')).toBe(arabic);
    expect(goodsCategoryLabel('fr', word, 'ALL')).toBe(french);
    expect(goodsCategoryLabel('en', word, 'ALL')).toBe(english);
  });

  it.each(['ar', 'fr', 'en', 'es'] as const)('shows the caller’s all-choice text in %s', (code) => {
    expect(goodsCategoryLabel(code, 'الكل', 'Toutes catégories')).toBe('Toutes catégories');
  });

  it.each([
    ['Accessoires', 'ملحقات'],
    ['  accessoires ', 'ملحقات'],
    ['ACCESORIOS', 'ملحقات'],
    ['Accessories', 'ملحقات'],
    ['Téléphone', 'هاتف'],
    ['Phone', 'هاتف'],
    ['carte  graphique', 'كرت شاشة'],
    ['Portatil', 'لابتوب'],
    ['هواتف', 'هاتف'],
    [' ملحقات ', 'ملحقات'],
    ['Accessoires auto', 'Accessoires auto'],
    ['  Montres  connectées ', 'Montres connectées'],
    ['ساعة', 'ساعة'],
    ['   ', ''],
  ])('stores the category typed as %j as %j', (typed, word) => {
    expect(goodsCategoryFromText(typed)).toBe(word);
  });

  it('shows an unknown category as given outside Arabic and folded in Arabic', () => {
    expect(goodsCategoryLabel('es', '  ساعة  ذكية ', 'ALL')).toBe('  ساعة  ذكية ');
    expect(goodsCategoryLabel('ar', '  ساعة  ذكية ', 'ALL')).toBe('ساعة ذكية');
    expect(goodsCategoryLabel('ar', 'Cafe\u0301', 'ALL')).toBe('Café');
  });
});
