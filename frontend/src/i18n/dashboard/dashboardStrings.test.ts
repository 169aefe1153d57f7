// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { uiLanguages } from '../languages';
import { entryShape, placeholderNames, textsOf } from '../tableShape';
import { builtInDefaultPin, dashboardStrings, getDashboardStrings } from './index';

const { ar, fr, en, es } = dashboardStrings;
const others = (['fr', 'en', 'es'] as const).map((code) => [code, dashboardStrings[code]] as const);

describe('dashboardStrings completeness', () => {
  it.each(others)('the %s table has the Arabic table’s entries, kinds, placeholders and arities', (_, table) => {
    expect(entryShape(table)).toEqual(entryShape(ar));
  });

  it('has 436 top-level entries: 3 groups, 391 plain texts, 29 placeholder texts, 13 formatters', () => {
    const shapes = Object.values(ar).map(entryShape);
    const count = (kind: string) => shapes.filter((shape) => shape.kind === kind).length;

    expect(shapes).toHaveLength(436);
    expect([count('group'), count('text'), count('template'), count('formatter')]).toEqual([3, 391, 29, 13]);
  });

  it('fills "{count}" in 2 entries, "{pct}" in 26 and "{amount}" with "{date}" in one', () => {
    const templates = Object.values(ar)
      .filter((value): value is string => typeof value === 'string')
      .map(placeholderNames)
      .filter((names) => names.length > 0)
      .map((names) => names.join('+'));
    const tally = Object.fromEntries(
      ['count', 'pct', 'amount+date'].map((n) => [n, templates.filter((t) => t === n).length]),
    );

    expect(tally).toEqual({ count: 2, pct: 26, 'amount+date': 1 });
    expect(templates).toHaveLength(29);
  });

  it('names the 16 sections in the sidebar and adds the strategy report to the header groups', () => {
    const sections = Object.keys(ar.sidebar);
    expect(sections).toEqual([
      'home', 'repairs', 'customers', 'orders', 'parts', 'suppliers', 'purchaseOrders', 'inventoryReceipts',
      'cash', 'employees', 'sales', 'proforma', 'deliveryNotes', 'salesRegister', 'debts', 'settings',
    ]);
    expect(Object.keys(ar.sectionTitle).sort()).toEqual([...sections, 'strategy'].sort());
    expect(Object.keys(ar.sectionSubtitle).sort()).toEqual([...sections, 'strategy'].sort());
  });

  it.each(uiLanguages)('has no empty or untrimmed text in %s', (code) => {
    const faulty = textsOf(dashboardStrings[code]).filter(
      ([, text]) => text.trim() === '' || text !== text.trim(),
    );
    expect(faulty).toEqual([]);
  });

  it.each(uiLanguages)('writes every argument of every %s formatter into its text', (code) => {
    const formatters = Object.entries(dashboardStrings[code]).filter(
      (entry): entry is [string, (...args: number[]) => string] => typeof entry[1] === 'function',
    );
    expect(formatters).toHaveLength(13);
    for (const [key, format] of formatters) {
      const args = Array.from({ length: format.length }, (_, i) => 101 * (i + 1));
      const text = format(...args);
      for (const arg of args) expect(text, `${key}(${args.join(', ')})`).toContain(String(arg));
    }
  });

  it.each(uiLanguages)('starts every rising trend with "+" and every falling one with the minus sign in %s', (code) => {
    const trends = Object.entries(dashboardStrings[code]).filter(([key]) => /Trend.*(Up|Down)/.test(key));
    expect(trends).toHaveLength(26);
    for (const [key, text] of trends) {
      expect(text, key).toMatch(key.includes('Up') ? /^\+\{pct\}%/ : /^\u2212\{pct\}%/);
    }
  });
});

describe('dashboardStrings construction', () => {
  it('keeps the English profile texts in Spanish and nowhere else', () => {
    expect([es.proName, es.proRole]).toEqual(['Workshop manager', 'Admin account']);
    expect([en.proName, en.proRole]).toEqual(['Workshop manager', 'Admin account']);
    expect(es.sidebar.home).not.toBe(en.sidebar.home);
    expect(es.btnNewRepair).not.toBe(en.btnNewRepair);
  });

  it('gives each language its own table, with no fallback', () => {
    for (const code of uiLanguages) expect(getDashboardStrings(code)).toBe(dashboardStrings[code]);
    expect(new Set(uiLanguages.map((code) => getDashboardStrings(code).sidebar.repairs)).size).toBe(4);
  });

  it.each([
    ['the French profile name', fr.proName, 'Chef d’atelier'],
    ['the Arabic strategy title', ar.sectionTitle.strategy, 'ملخص الورشة'],
    ['the French strategy title', fr.sectionTitle.strategy, 'Rapport strategique'],
    ['the French falling income trend', fr.repairStatTrendIncomeDown, '\u2212{pct}% vs veille'],
    ['the French ready-today trend', fr.repairStatTrendReadyToday, '{count} aujourd’hui'],
    ['the export button', [ar.export, fr.export, en.export, es.export].join('|'), 'Excelle|Excelle|Excelle|Excelle'],
    ['the French export notice', fr.exportSuccessMessage('tolvane-repairs-2026-03-14.xlsx'),
      'Export réussi.\n\nFichier : tolvane-repairs-2026-03-14.xlsx'],
    ['the Arabic export notice', ar.exportSuccessMessage('a.xlsx'), 'تم التصدير بنجاح.\n\nالملف: a.xlsx'],
    ['the French saved-backup notice', fr.dbBackupExportSuccess('C:\\b.tvb'), 'Sauvegarde enregistree :\nC:\\b.tvb'],
    ['the external copy (folder first, then hours)', fr.dbBackupExternalOk('E:\\Copies', 30),
      'Copie externe il y a 30 h dans : E:\\Copies'],
    ['the French update offer', fr.updateAvailableLabel('0.3.37', '0.4.0'), '0.3.37 → 0.4.0 disponible'],
    ['the French account pages', fr.accountsPaginationTemplate(1, 25, 1234), '1-25 sur 1\u202F234 comptes (25 / page)'],
    ['the Spanish account pages', es.accountsPaginationTemplate(26, 50, 60), 'Mostrando 26-50 de 60 cuentas (25/pág.)'],
    ['the French store-profile failure', fr.storeProfileLoadError('disque plein'),
      'Impossible de charger le profil du magasin (disque plein). Le formulaire n\'est pas affiché : rempli à vide, un enregistrement effacerait vos informations. Réessayez.'],
    ['the French login hint', fr.accountsDefaultHint, `Defaut : admin / PIN ${builtInDefaultPin}`],
    ['the French forbidden PIN', fr.accountPinChangeForbidden, `Le PIN ${builtInDefaultPin} n est plus autorise`],
  ])('reads %s as given', (_, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it('names a four-character default PIN', () => {
    expect(builtInDefaultPin).toHaveLength(4);
    expect(ar.accountPinChangeSubtitle).toBe(`الرمز الافتراضي ${builtInDefaultPin} غير مسموح. اختر رمزًا جديدًا.`);
  });
});
