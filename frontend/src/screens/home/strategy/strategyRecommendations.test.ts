// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { StrategyReportDto } from '../../../commands/records';
import { uiLanguages } from '../../../i18n';
import { strategyStrings } from '../../../i18n/strategy';
import { arabicRepairCount, buildStrategyRecommendations, recommendationKindLabel } from './strategyRecommendations';
import { quietReport } from './strategyTesting';

type Texts = ReturnType<typeof strategyStrings>['recommendations'];
type TextKey = Exclude<keyof Texts, 'issueClause'>;

/** Which text of the language a card was written from: its template read as a pattern. */
function variantOf(text: string, language: string): TextKey {
  const texts = strategyStrings(language).recommendations;
  const found = (Object.keys(texts) as (keyof Texts)[]).filter((key) => {
    if (key === 'issueClause') return false;
    const pattern = texts[key]
      .split(/\{[a-zA-Z]+\}/)
      .map((piece) => piece.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))
      .join('[\\s\\S]*?');
    return new RegExp(`^${pattern}$`).test(text);
  });
  expect(found, text).toHaveLength(1);
  return found[0] as TextKey;
}

const deckOf = (report: StrategyReportDto, language: string) =>
  buildStrategyRecommendations(report, language).map((card) => ({ kind: card.kind, key: variantOf(card.text, language) }));

const kindOf: Readonly<Record<string, string>> = {
  rule1: 'strength', rule2: 'growth', rule3: 'cash', rule4: 'cash', rule5: 'ops',
  rule6: 'ops', rule7: 'ops', rule8: 'catalog', rule9: 'catalog', rule10: 'growth',
};
const ruleCard = (key: TextKey) => ({ kind: kindOf[key.replace(/[ABC]$/, '')], key });

// Each rule just at its threshold and just short of it, on a report where no other rule holds.
const cases: [string, Partial<StrategyReportDto>, TextKey[]][] = [
  ['no rule on the quiet report', {}, []],
  ['rule 1 A at a completion of 0.6', { repairsCompleted: 6 }, ['rule1A']],
  ['rule 1 B at a completion of 0.4', { repairsCompleted: 4 }, ['rule1B']],
  ['rule 1 not above 0.1 cancelled (rule 5 then)', { repairsCompleted: 4, repairsCancelled: 2 }, ['rule5B']],
  ['rule 1 with 6 repairs', { repairsTotal: 6, repairsCompleted: 4, repairsCancelled: 0, topIssues: [{ issue: 'Écran cassé', count: 1 }] }, ['rule1A']],
  ['rule 1 not with 5 repairs', { repairsTotal: 5, repairsCompleted: 4, repairsCancelled: 0, topIssues: [{ issue: 'Écran cassé', count: 1 }] }, []],
  ['rule 2 C at a sales share of 0.18', { salesTotalRevenueDzd: 18000 }, ['rule2C']],
  ['rule 2 not below 0.18', { salesTotalRevenueDzd: 17999 }, []],
  ['rule 2 B at a sales mix of 41', { salesTotalRevenueDzd: 70000 }, ['rule2B']],
  ['rule 2 A at a sales mix of 70', { salesTotalRevenueDzd: 233334 }, ['rule2A']],
  ['neither rule 2 nor 10 with nothing collected', { totalCollectedRepairPaymentsDzd: 0, salesTotalRevenueDzd: 50000, totalQuotedPriceDzd: 0 }, []],
  ['rule 3 B above 25 000 owed', { receivablesOutstandingDzd: 25001 }, ['rule3B']],
  ['rule 3 not at 25 000 owed', { receivablesOutstandingDzd: 25000 }, []],
  ['rule 3 B at a ratio of 0.45', { receivablesOutstandingDzd: 45000 }, ['rule3B']],
  ['rule 3 A above 0.45', { receivablesOutstandingDzd: 46000 }, ['rule3A']],
  ['rule 3 A when owed but nothing collected', { receivablesOutstandingDzd: 30000, totalCollectedRepairPaymentsDzd: 0, salesTotalRevenueDzd: 0, totalQuotedPriceDzd: 0 }, ['rule3A']],
  ['rule 4 not at a collection of 0.58', { totalCollectedRepairPaymentsDzd: 58000, totalQuotedPriceDzd: 100000 }, []],
  ['rule 4 B below 0.58', { totalQuotedPriceDzd: 200000 }, ['rule4B']],
  ['rule 4 B at 0.45', { totalQuotedPriceDzd: 222222 }, ['rule4B']],
  ['rule 4 A below 0.45', { totalQuotedPriceDzd: 222223 }, ['rule4A']],
  ['rule 4 not on 4 000 quoted', { totalCollectedRepairPaymentsDzd: 1000, salesTotalRevenueDzd: 0, totalQuotedPriceDzd: 4000 }, ['rule10']],
  ['rule 4 on 4 001 quoted', { totalCollectedRepairPaymentsDzd: 1000, salesTotalRevenueDzd: 0, totalQuotedPriceDzd: 4001 }, ['rule4A', 'rule10']],
  ['rule 5 not at 0.12 cancelled', { repairsTotal: 25, repairsCancelled: 3 }, []],
  ['rule 5 B above 0.12', { repairsTotal: 25, repairsCancelled: 4 }, ['rule5B']],
  ['rule 5 B at 0.25', { repairsTotal: 20, repairsCancelled: 5 }, ['rule5B']],
  ['rule 5 A above 0.25', { repairsTotal: 20, repairsCancelled: 6 }, ['rule5A']],
  ['rule 6 not at 1 waiting for 3 done', { repairsPending: 1 }, []],
  ['rule 6 B at 2 waiting for 3 done', { repairsPending: 2 }, ['rule6B']],
  ['rule 6 B at 4 waiting for 3 done', { repairsPending: 4 }, ['rule6B']],
  ['rule 6 A at 5 waiting for 3 done', { repairsPending: 5 }, ['rule6A']],
  ['rule 6 A with nothing done', { repairsCompleted: 0, repairsPending: 3 }, ['rule6A']],
  ['rule 7 not below a share of 0.36', { repairsTotal: 25, topEmployee: { name: 'Karim', repairsCount: 8, paidTotalDzd: 1 } }, []],
  ['rule 7 B at 0.36', { repairsTotal: 25, topEmployee: { name: 'Karim', repairsCount: 9, paidTotalDzd: 1 } }, ['rule7B']],
  ['rule 7 A at 0.55', { repairsTotal: 20, topEmployee: { name: 'Karim', repairsCount: 11, paidTotalDzd: 1 } }, ['rule7A']],
  ['rule 7 not with 7 repairs', { repairsTotal: 7, repairsCompleted: 2, repairsCancelled: 0, topIssues: [{ issue: 'Écran cassé', count: 1 }], topEmployee: { name: 'Karim', repairsCount: 5, paidTotalDzd: 1 } }, []],
  ['rule 7 with 8 repairs', { repairsTotal: 8, repairsCompleted: 2, repairsCancelled: 0, topIssues: [{ issue: 'Écran cassé', count: 1 }], topEmployee: { name: 'Karim', repairsCount: 5, paidTotalDzd: 1 } }, ['rule7A']],
  ['rule 8 not at a share of 0.28', { repairsTotal: 25, topIssues: [{ issue: 'Écran cassé', count: 7 }] }, []],
  ['rule 8 B above 0.28', { repairsTotal: 25, topIssues: [{ issue: 'Écran cassé', count: 8 }] }, ['rule8B']],
  ['rule 8 B at 0.45', { repairsTotal: 20, topIssues: [{ issue: 'Écran cassé', count: 9 }] }, ['rule8B']],
  ['rule 8 A above 0.45', { repairsTotal: 20, topIssues: [{ issue: 'Écran cassé', count: 10 }] }, ['rule8A']],
  ['rule 9 not below 3 parts', { topParts: [{ name: 'Batterie', quantity: 2 }] }, []],
  ['rule 9 B at 3 parts', { topParts: [{ name: 'Batterie', quantity: 3 }] }, ['rule9B']],
  ['rule 9 B at 7 parts', { topParts: [{ name: 'Batterie', quantity: 7 }] }, ['rule9B']],
  ['rule 9 A at 8 parts', { topParts: [{ name: 'Batterie', quantity: 8 }] }, ['rule9A']],
  ['rule 9 not with 4 repairs', { repairsTotal: 4, repairsCancelled: 0, topIssues: [], topParts: [{ name: 'Batterie', quantity: 5 }] }, []],
  ['rule 9 with 5 repairs', { repairsTotal: 5, repairsCancelled: 0, topIssues: [], topParts: [{ name: 'Batterie', quantity: 5 }] }, ['rule9B']],
  ['rule 10 below a sales share of 0.06', { salesTotalRevenueDzd: 5000 }, ['rule10']],
  ['rule 10 not at 0.06', { salesTotalRevenueDzd: 6000 }, []],
  ['only the first five of eight rules',
    { repairsCompleted: 4, repairsCancelled: 0, repairsPending: 3, salesTotalRevenueDzd: 50000, receivablesOutstandingDzd: 50000,
      totalQuotedPriceDzd: 250000, topEmployee: { name: 'Karim', repairsCount: 6, paidTotalDzd: 1 },
      topIssues: [{ issue: 'Écran cassé', count: 5 }], topParts: [{ name: 'Batterie', quantity: 9 }] },
    ['rule1B', 'rule2C', 'rule3A', 'rule4A', 'rule6B']],
];

describe('buildStrategyRecommendations', () => {
  it.each(uiLanguages.flatMap((language) => cases.map(([name, change, keys]) => [language, name, change, keys] as const)))(
    'in %s: %s',
    (language, _, change, keys) => {
      expect(deckOf(quietReport(change), language)).toEqual([...keys.map(ruleCard), { kind: 'rhythm', key: 'rhythm' }]);
    },
  );

  it.each(uiLanguages)('gives one general card and nothing else without repairs, in %s', (language) => {
    const deck = buildStrategyRecommendations(quietReport({ repairsTotal: 0, salesTotalRevenueDzd: 900000 }), language);
    expect(deck).toEqual([{ kind: 'general', text: strategyStrings(language).recommendations.noRepairs }]);
  });

  const nnbsp = '\u202f';
  it.each<[string, Partial<StrategyReportDto>, number, string]>([
    ['fr', { receivablesOutstandingDzd: 46000 }, 0,
      `Le reste à encaisser est très élevé : 46${nnbsp}000 DZD, soit 46 % des encaissements (100${nnbsp}000 DZD). Cela comprime la trésorerie. Demain matin, appelez 3 à 5 clients avec les plus gros soldes et exigez un acompte sur chaque nouvelle réparation avant de commencer.`],
    ['fr', { receivablesOutstandingDzd: 30000, totalCollectedRepairPaymentsDzd: 0, salesTotalRevenueDzd: 0, totalQuotedPriceDzd: 0 }, 0,
      `Le reste à encaisser est très élevé : 30${nnbsp}000 DZD, soit 9900 % des encaissements (0 DZD). Cela comprime la trésorerie. Demain matin, appelez 3 à 5 clients avec les plus gros soldes et exigez un acompte sur chaque nouvelle réparation avant de commencer.`],
    ['fr', { repairsCompleted: 2, repairsPending: 3 }, 0,
      'Vous avez 3 réparations en attente et 2 terminées. L’attente dépasse l’achèvement, mais la situation reste maîtrisable. Accélérez le premier diagnostic aujourd’hui et clôturez celles déjà proches du statut « réparé ».'],
    ['ar', { repairsCompleted: 0, repairsPending: 3 }, 0,
      'الطابور مزدحم: 3 إصلاحات قيد الانتظار مقابل 0 إصلاحات منتهية (نسبة ∞:1). هذا يبطئ التسليم ويُضعف رضا الزبائن. خصّصوا ساعة اليوم لتصفية أقدم الانتظارات، أو وزّعوا جزءاً منها على فني ثانٍ.'],
    ['en', { repairsCompleted: 2, repairsPending: 5 }, 0,
      'The waiting queue is heavy: 5 repairs waiting for 2 finished (ratio 2.5:1). It slows hand-overs and lowers satisfaction. Block one hour today for the oldest ones, or hand some to a second technician.'],
    ['fr', { repairsCompleted: 7, repairsCancelled: 1 }, 0,
      'L’atelier performe bien : 7 réparations terminées (réparées ou livrées) sur 10, soit environ 70 %. Les annulations restent basses (10 %), signe de confiance client. Gardez la même clarté à la remise et profitez-en pour demander un avis ou une recommandation.'],
    ['ar', { repairsCompleted: 6 }, 0,
      'الورشة تسجّل أداءً قوياً: 6 إصلاحات منتهية (تم الإصلاح أو تم التسليم) من أصل 10، أي نحو 60%. معدل الإلغاء منخفض (10%)، وهذا يعكس ثقة الزبائن. حافظوا على نفس الوضوح عند التسليم، واستغلوا هذه الفترة لطلب تقييم أو إحالة.'],
    ['fr', { salesTotalRevenueDzd: 233334 }, 0,
      `Le registre de vente porte vos revenus : 70 % du total (233${nnbsp}334 DZD contre 100${nnbsp}000 DZD en réparations). Les ventes additionnelles sont centrales. Aujourd’hui, liez chaque pack à une panne fréquente comme « Écran cassé » (coque + film) pour stabiliser ce revenu jour après jour.`],
    ['ar', { salesTotalRevenueDzd: 233334, topIssues: [] }, 0,
      `سجل المبيعات يقود إيراداتكم: 70% من الإجمالي (233${nnbsp}334 د.ج مقابل 100${nnbsp}000 د.ج من الإصلاحات). هذا يعني أن المبيعات الإضافية أساسية في ربحيتكم. اربطوا اليوم كل عرض بعطل شائع (حافظة + واقي شاشة) لتثبيت هذا الدخل يوماً بعد يوم.`],
    ['es', { topParts: [{ name: 'Batterie', quantity: 8 }] }, 0,
      'La pieza «Batterie» se uso 8 veces. Consumo alto: revise el margen, negocie un precio por volumen con el proveedor y mantenga al menos una semana de stock.'],
    ['fr', {}, 0,
      'Consultez ce bilan chaque jour, cinq minutes suffisent. Vous avez 10 réparations et 7 clients enregistrés. Comparez avec hier : tout mouvement sur l’attente, les encaissements ou les ventes mérite une décision immédiate avant que la situation ne s’alourdisse.'],
    ['ar', { repairsTotal: 2, repairsCompleted: 1, repairsCancelled: 0, repairsPending: 0, topIssues: [] }, 0,
      'يُستحسن فتح هذا الملخص كل يوم لمدة خمس دقائق. لديكم اليوم إصلاحان مسجّلان و7 زبوناً. قارنوا الأرقام مع أمس: أي تغيّر في الانتظار، المحصّل، أو المبيعات يستدعي قراراً فورياً قبل أن يتراكم.'],
    ['de', {}, 0,
      'Consultez ce bilan chaque jour, cinq minutes suffisent. Vous avez 10 réparations et 7 clients enregistrés. Comparez avec hier : tout mouvement sur l’attente, les encaissements ou les ventes mérite une décision immédiate avant que la situation ne s’alourdisse.'],
  ])('writes the figures into the %s card %#', (language, change, index, expected) => {
    expect(buildStrategyRecommendations(quietReport(change), language)[index]?.text).toBe(expected);
  });

  it.each([
    [1, 'منتهية', 'إصلاح واحد منتهٍ'],
    [2, 'منتهية', 'إصلاحان منتهيان'],
    [5, 'منتهية', '5 إصلاحات منتهية'],
    [0, 'مسجّلة', '0 إصلاحات مسجّلة'],
    [1, 'مسجّلة', 'إصلاح واحد مسجّل'],
    [2, 'قيد الانتظار', 'إصلاحان قيد الانتظار'],
    [1, 'ملغاة', 'إصلاح واحد ملغى'],
    [2, 'ملغاة', 'إصلاحان ملغيان'],
  ])('counts %i repairs "%s" in Arabic', (n, word, phrase) => {
    expect(arabicRepairCount(n, word)).toBe(phrase);
  });

  it.each([
    ['fr', 'cash', 'Tresorerie'],
    ['ar', 'rhythm', 'كل يوم'],
    ['fr', 'unknown', 'A noter'],
    ['de', 'strength', 'Bon signal'],
  ])('labels the kind in %s: %s', (language, kind, label) => {
    expect(recommendationKindLabel(language, kind)).toBe(label);
  });
});
