import { describe, expect, it } from 'vitest';
import { formatDzd } from '../../format/numberFormat';
import { getDashboardStrings } from '../../i18n';
import type { TicketSummary } from './cart';
import { receiptHtml } from './receipt';

const summary = (fields: Partial<TicketSummary> = {}): TicketSummary => ({
  ticketNumber: 'TK-20261207-0042',
  dateTimeLabel: '07/12/2026 09:30',
  lines: [{ key: 'good-1', item: 'Coque', quantity: 2, lineTotal: 1000 }],
  subtotal: 1000,
  discountMode: 'percent',
  discountPercent: 10,
  discountAmount: 100,
  taxMode: 'percent',
  taxRate: 19,
  taxAmount: 171,
  total: 1071,
  isCreditSale: false,
  creditPaidAmount: 0,
  creditRemainingAmount: 0,
  saleIds: [1],
  ...fields,
});

const page = (s: TicketSummary, language: 'ar' | 'fr' = 'fr', barcodeSvg: string | null = null) =>
  receiptHtml({
    summary: s,
    texts: getDashboardStrings(language),
    language,
    dir: language === 'ar' ? 'rtl' : 'ltr',
    formatDzd,
    brandBlock: '<div class="brand">Shop</div>',
    barcodeSvg,
  });

const bodyText = (html: string) => {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  const rows = [...body.querySelectorAll('.row')].map((row) => [...row.children].map((cell) => cell.textContent).join(' '));
  return [body.textContent ?? '', ...rows].join('\n').replace(/\u202f|\u00a0/g, ' ');
};

describe('receipt', () => {
  it('escapes the article and the ticket number it prints', () => {
    const html = page(summary({ ticketNumber: 'TK<1>', lines: [{ key: 'g', item: '<img src=x onerror="a()">&', quantity: 1, lineTotal: 5 }] }));
    expect(html).not.toContain('<img src=x');
    expect(html).toContain('&lt;img src=x onerror=&quot;a()&quot;&gt;&amp;');
    expect(html).toContain('TK&lt;1&gt;');
  });

  it.each([
    ['ar', 'lang="ar" dir="rtl"'],
    ['fr', 'lang="fr" dir="ltr"'],
  ] as const)('writes the %s page with %s', (language, attributes) => {
    expect(page(summary(), language)).toContain(attributes);
  });

  it.each([
    ['a cash ticket', summary(), ['Article: Coque × 2', 'Montant: DZD 1 000', 'Remise (10%) -DZD 100', 'TVA (19%) DZD 171', 'Total paye DZD 1 071']],
    [
      'a credit ticket with a down payment',
      summary({ isCreditSale: true, creditPaidAmount: 300, creditRemainingAmount: 771 }),
      ['Dette', 'Montant verse DZD 300', 'Total dette DZD 771'],
    ],
    ['amount modes', summary({ discountMode: 'amount', taxMode: 'amount' }), ['Remise -DZD 100', 'TVA DZD 171']],
    ['no lines', summary({ lines: [] }), ['Aucun article: -']],
  ])('prints %s', (_, s, parts) => {
    const text = bodyText(page(s));
    for (const part of parts) expect(text).toContain(part);
  });

  it.each([
    ['a cash ticket', summary(), ['Dette', 'Montant verse']],
    ['a credit ticket without a down payment', summary({ isCreditSale: true, creditRemainingAmount: 1071 }), ['Montant verse', 'Total paye']],
  ])('leaves out of %s what it does not carry', (_, s, absent) => {
    const text = bodyText(page(s));
    for (const part of absent) expect(text).not.toContain(part);
  });

  it.each([
    ['<svg id="code"></svg>', 1, true],
    [null, 2, false],
  ])('draws the number as a barcode when it can (%s)', (svg, numberLines, hasSvg) => {
    const html = page(summary(), 'fr', svg);
    expect((html.match(/class="number"/g) ?? []).length).toBe(numberLines);
    expect(html.includes('<svg id="code">')).toBe(hasSvg);
  });

  it('prints the Arabic title and thanks in French too', () => {
    expect(bodyText(page(summary(), 'fr'))).toContain('وصل شراء');
    expect(bodyText(page(summary(), 'fr'))).toContain('شكرا لثقتكم بنا');
  });
});
