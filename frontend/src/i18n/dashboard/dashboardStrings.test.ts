// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { sectionIds } from '../../frame/sectionIds';
import { type UiLanguage, uiLanguages } from '../languages';
import { entryShape, placeholderNames, textsOf } from '../tableShape';
import { builtInDefaultPin, dashboardStrings, getDashboardStrings } from './index';

const { ar, fr, en, es } = dashboardStrings;
const others = (['fr', 'en', 'es'] as const).map((code) => [code, dashboardStrings[code]] as const);

// Every area's tables, found on disk: `<area>/<language>.ts`, each exporting its language's table.
const areaModules = import.meta.glob<Record<string, Record<string, unknown>>>(['./*/*.ts', '!./*/*.test.ts'], {
  eager: true,
});
const areaTables = new Map<string, Partial<Record<UiLanguage, Record<string, unknown>>>>();
for (const [path, module] of Object.entries(areaModules)) {
  const [, area, language] = /^\.\/([^/]+)\/([^/]+)\.ts$/.exec(path) ?? [];
  if (area === undefined || language === undefined) throw new Error(`unexpected table file ${path}`);
  const table = module[language];
  if (table === undefined) throw new Error(`${path} does not export "${language}"`);
  const tables = areaTables.get(area) ?? {};
  tables[language as UiLanguage] = table;
  areaTables.set(area, tables);
}
const areas = [...areaTables.keys()].sort();

describe('dashboard string tables by area', () => {
  it('has its areas, each in a folder of its own', () => {
    expect(areas).toEqual(expect.arrayContaining(['accounts', 'frame', 'home', 'repairs', 'session', 'settings']));
  });

  it.each(areas)('gives the area %s one table in every language, and no other file', (area) => {
    const tables = areaTables.get(area)!;
    expect(Object.keys(tables).sort()).toEqual([...uiLanguages].sort());
    for (const code of uiLanguages) expect(tables[code], `${area}/${code}.ts exports "${code}"`).toBeTypeOf('object');
  });

  it.each(areas.flatMap((area) => (['fr', 'en', 'es'] as const).map((code) => [area, code] as const)))(
    'gives %s in %s the Arabic entries, kinds, placeholders and arities',
    (area, code) => {
      const tables = areaTables.get(area)!;
      expect(entryShape(tables[code])).toEqual(entryShape(tables.ar));
    },
  );

  it('keeps every key in exactly one area', () => {
    const owners = new Map<string, string[]>();
    for (const area of areas) {
      for (const key of Object.keys(areaTables.get(area)!.ar!)) owners.set(key, [...(owners.get(key) ?? []), area]);
    }
    expect([...owners].filter(([, where]) => where.length > 1)).toEqual([]);
  });

  it.each([
    ['accounts', 'accounts'],
    ['customers', 'customers'],
    ['cash', 'cash'],
    ['frame', 'frame'],
    ['goods', 'goods'],
    ['home', 'home'],
    ['invoices', 'invoices'],
    ['parts', 'parts'],
    ['proformas', 'proformas'],
    ['receipts', 'receipts'],
    ['purchaseOrders', 'purchaseOrders'],
    ['repairs', 'repairs'],
    ['sales', 'sales'],
    ['session', 'session'],
    ['settings', 'settings'],
    ['suppliers', 'suppliers'],
  ])('starts every key of the area %s with "%s"', (area, prefix) => {
    const keys = Object.keys(areaTables.get(area)?.ar ?? {});
    expect(keys.length).toBeGreaterThan(0);
    expect(keys.filter((key) => !new RegExp(`^${prefix}[A-Z]`).test(key))).toEqual([]);
  });

  it.each(uiLanguages)('joins exactly the areas’ %s entries into the language table', (code) => {
    const joined: Record<string, unknown> = {};
    for (const area of areas) Object.assign(joined, areaTables.get(area)![code]);
    const table = dashboardStrings[code] as Record<string, unknown>;
    expect(Object.keys(table).sort()).toEqual(Object.keys(joined).sort());
    for (const key of Object.keys(joined)) expect(table[key], key).toBe(joined[key]);
  });
});

describe('dashboardStrings completeness', () => {
  it.each(others)('the %s table has the Arabic table’s entries, kinds, placeholders and arities', (_, table) => {
    expect(entryShape(table)).toEqual(entryShape(ar));
  });

  it.each(uiLanguages)('names its placeholders in %s with plain words in single braces', (code) => {
    const faulty = textsOf(dashboardStrings[code]).filter(
      ([, text]) =>
        placeholderNames(text).some((name) => !/^[a-z][A-Za-z]*$/.test(name)) || /\{\{|\}\}/.test(text),
    );
    expect(faulty).toEqual([]);
  });

  it('names every section of the frame in the sidebar, and the strategy report in the header groups', () => {
    const sections = Object.keys(ar.frameSidebar);
    expect([...sections].sort()).toEqual([...sectionIds].sort());
    expect(Object.keys(ar.frameSectionTitle).sort()).toEqual([...sections, 'strategy'].sort());
    expect(Object.keys(ar.frameSectionSubtitle).sort()).toEqual([...sections, 'strategy'].sort());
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
    expect(formatters.map(([key]) => key)).toEqual(
      Object.keys(ar).filter((key) => typeof ar[key as keyof typeof ar] === 'function'),
    );
    for (const [key, format] of formatters) {
      const args = Array.from({ length: format.length }, (_, i) => 101 * (i + 1));
      const text = format(...args);
      for (const arg of args) expect(text, `${key}(${args.join(', ')})`).toContain(String(arg));
    }
  });

  it.each(uiLanguages)('starts every rising trend with "+" and every falling one with the minus sign in %s', (code) => {
    const trends = Object.entries(dashboardStrings[code]).filter(([key]) => /Trend.*(Up|Down)/.test(key));
    expect(trends.length).toBeGreaterThan(0);
    for (const [key, text] of trends) {
      expect(text, key).toMatch(key.includes('Up') ? /^\+\{pct\}%/ : /^\u2212\{pct\}%/);
    }
  });
});

describe('dashboardStrings construction', () => {
  it('keeps the English profile texts in Spanish and nowhere else', () => {
    expect([es.frameProName, es.frameProRole]).toEqual(['Workshop manager', 'Admin account']);
    expect([en.frameProName, en.frameProRole]).toEqual(['Workshop manager', 'Admin account']);
    expect(es.frameSidebar.home).not.toBe(en.frameSidebar.home);
    expect(es.frameBtnNewRepair).not.toBe(en.frameBtnNewRepair);
  });

  it('gives each language its own table, with no fallback', () => {
    for (const code of uiLanguages) expect(getDashboardStrings(code)).toBe(dashboardStrings[code]);
    expect(new Set(uiLanguages.map((code) => getDashboardStrings(code).frameSidebar.repairs)).size).toBe(4);
  });

  it.each([
    ['the French profile name', fr.frameProName, 'Chef d’atelier'],
    ['the Arabic strategy title', ar.frameSectionTitle.strategy, 'ملخص الورشة'],
    ['the French strategy title', fr.frameSectionTitle.strategy, 'Rapport strategique'],
    ['the French falling income trend', fr.repairsStatTrendIncomeDown, '\u2212{pct}% vs veille'],
    ['the French ready-today trend', fr.repairsStatTrendReadyToday, '{count} aujourd’hui'],
    ['the export button', [ar.frameExport, fr.frameExport, en.frameExport, es.frameExport].join('|'), 'Excelle|Excelle|Excelle|Excelle'],
    ['the French export notice', fr.frameExportSuccessMessage('tolvane-repairs-2026-03-14.xlsx'),
      'Export réussi.\n\nFichier : tolvane-repairs-2026-03-14.xlsx'],
    ['the Arabic export notice', ar.frameExportSuccessMessage('a.xlsx'), 'تم التصدير بنجاح.\n\nالملف: a.xlsx'],
    ['the French saved-backup notice', fr.settingsDbBackupExportSuccess('C:\\b.tvb'), 'Sauvegarde enregistree :\nC:\\b.tvb'],
    ['the external copy (folder first, then hours)', fr.settingsDbBackupExternalOk('E:\\Copies', 30),
      'Copie externe il y a 30 h dans : E:\\Copies'],
    ['the French update offer', fr.settingsUpdateAvailableLabel('0.3.37', '0.4.0'), '0.3.37 → 0.4.0 disponible'],
    ['the French account pages', fr.accountsPaginationTemplate(1, 25, 1234), '1-25 sur 1\u202F234 comptes (25 / page)'],
    ['the Spanish account pages', es.accountsPaginationTemplate(26, 50, 60), 'Mostrando 26-50 de 60 cuentas (25/pág.)'],
    ['the French store-profile failure', fr.settingsStoreProfileLoadError('disque plein'),
      'Impossible de charger le profil du magasin (disque plein). Le formulaire n\'est pas affiché : rempli à vide, un enregistrement effacerait vos informations. Réessayez.'],
    ['the French login hint', fr.sessionAccountsDefaultHint, `Defaut : admin / PIN ${builtInDefaultPin}`],
    ['the French forbidden PIN', fr.sessionAccountPinChangeForbidden, `Le PIN ${builtInDefaultPin} n est plus autorise`],
    ['the section not built yet, in the four languages',
      [ar, fr, en, es].map((table) => table.frameSectionNotAvailableYet).join('|'),
      'هذا القسم غير متوفر بعد.|Cette section n\'est pas encore disponible.|This section is not available yet.|Esta sección aún no está disponible.'],
  ])('reads %s as given', (_, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it.each(uiLanguages)('writes the client, the device and the shop into the repair-ready message in %s', (code) => {
    const message = dashboardStrings[code].repairsReadyMessage('Amine', 'Galaxy A52', 'Atelier Nour');
    for (const part of ['Amine', 'Galaxy A52', 'Atelier Nour']) expect(message).toContain(part);
  });

  it('notes the deposit payment with the label the back end is sent in French', () => {
    expect(fr.repairsDepositLabel).toBe('Acompte (1er versement)');
  });

  it('names a four-character default PIN', () => {
    expect(builtInDefaultPin).toHaveLength(4);
    expect(ar.sessionAccountPinChangeSubtitle).toBe(`الرمز الافتراضي ${builtInDefaultPin} غير مسموح. اختر رمزًا جديدًا.`);
  });
});
