import { afterEach, describe, expect, it, vi } from 'vitest';
import { badgePageHtml, type BadgePageInput } from './badgePage';
import { badgeBarcodeSvg, badgeIssueStamp, printEmployeeBadge } from './printEmployeeBadge';

const openPrintWindow = vi.hoisted(() => vi.fn());
vi.mock('../../output/print', async (original) => ({ ...(await original<object>()), openPrintWindow }));

const input = (fields: Partial<BadgePageInput> = {}): BadgePageInput => ({
  language: 'fr',
  code: 'EMP-0042',
  name: 'Samir',
  phone: '0550 12 34 56',
  payTypeLabel: 'Mensuel',
  issuedDate: '17/12/2026',
  issuedTime: '09:30',
  brandBlock: '<div class="brand">Atelier</div>',
  barcodeSvg: '<svg class="bars"></svg>',
  ...fields,
});

const parse = (html: string) => new DOMParser().parseFromString(html, 'text/html');
const rows = (doc: Document) =>
  [...doc.querySelectorAll('.sheet .row')].map((row) => [row.querySelector('.label')?.textContent, row.querySelector('.value')?.textContent]);

afterEach(() => openPrintWindow.mockReset());

describe('the badge page', () => {
  it('escapes every text the employee record brings', () => {
    const html = badgePageHtml(input({ name: '<img src=x onerror=alert(1)>', phone: '"055"&', payTypeLabel: "l'heure" }));
    expect(html).not.toContain('<img src=x');
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;');
    const doc = parse(html);
    expect(doc.querySelector('.sheet img')).toBeNull();
    expect(rows(doc)).toEqual([
      ['Titulaire', '<img src=x onerror=alert(1)>'],
      ['Matricule', 'EMP-0042'],
      ['Telephone', '"055"&'],
      ['Salaire', "l'heure"],
    ]);
  });

  it.each([
    ['blank name, phone and pay type', { name: '  ', phone: '', payTypeLabel: '' }, ['-', 'EMP-0042', '-', '-']],
    ['texts trimmed', { name: ' Samir ', phone: ' 0550 ' }, ['Samir', 'EMP-0042', '0550', 'Mensuel']],
  ])('%s', (_label, fields, values) => {
    expect(rows(parse(badgePageHtml(input(fields)))).map(([, value]) => value)).toEqual(values);
  });

  it('holds the barcode and the code in the scan zone, the code as text when there is no barcode', () => {
    const drawn = parse(badgePageHtml(input())).querySelector('.scan-zone');
    expect(drawn?.querySelector('.barcode svg.bars')).not.toBeNull();
    expect(drawn?.querySelector('.code')?.textContent).toBe('EMP-0042');
    const fallback = parse(badgePageHtml(input({ barcodeSvg: null }))).querySelector('.scan-zone .barcode');
    expect(fallback?.querySelector('svg')).toBeNull();
    expect(fallback?.textContent).toBe('EMP-0042');
  });

  it.each([
    ['ar', 'rtl', 'sheet--rtl', 'بطاقة العامل - EMP-0042'],
    ['fr', 'ltr', 'sheet--ltr', 'Badge employe - EMP-0042'],
    ['en', 'ltr', 'sheet--ltr', 'Employee badge - EMP-0042'],
  ] as const)('%s: direction %s, sheet %s, title %s', (language, dir, sheetClass, title) => {
    const doc = parse(badgePageHtml(input({ language })));
    expect(doc.documentElement.getAttribute('lang')).toBe(language);
    expect(doc.documentElement.getAttribute('dir')).toBe(dir);
    expect(doc.querySelector('main.sheet')?.classList.contains(sheetClass)).toBe(true);
    expect(doc.title).toBe(title);
    expect(doc.querySelector('meta[name="viewport"]')?.getAttribute('content')).toBe('width=302');
  });

  it('prints on the 80 mm roll, hides its toolbar and keeps codes and the barcode left to right', () => {
    const style = parse(badgePageHtml(input({ language: 'ar' }))).querySelector('style')?.textContent ?? '';
    const print = style.slice(style.indexOf('@media print'));
    expect(print).toMatch(/@page\s*{\s*size:\s*80mm 210mm;\s*margin:\s*0;\s*}/);
    expect(print).toMatch(/\.toolbar\s*{\s*display:\s*none;\s*}/);
    expect(style).toMatch(/\.sheet\s*{[^}]*width:\s*72mm;[^}]*padding:\s*6mm 4mm 8mm;/);
    expect(style).toMatch(/\.barcode\s*{\s*direction:\s*ltr;[^}]*max-width:\s*62mm;\s*height:\s*20mm;/);
    expect(style).toMatch(/\.latin\s*{\s*direction:\s*ltr;/);
  });
});

describe('printing a badge', () => {
  it('draws the code as a stretchable CODE128 barcode', async () => {
    const svg = parse(`<body>${(await badgeBarcodeSvg('EMP-0042')) ?? ''}</body>`).querySelector('svg');
    expect(svg?.getAttribute('preserveAspectRatio')).toBe('none');
    expect(svg?.getAttribute('viewBox')).toMatch(/^0 0 \d+(\.\d+)? \d+/);
    expect(svg?.querySelectorAll('rect').length).toBeGreaterThan(10);
    expect(svg?.querySelector('text')).toBeNull();
  });

  it.each([
    ['a stored badge code', 'EMP-0042', 42, 'EMP-0042'],
    ['no badge code', '', 42, 'EMP-42'],
  ])('%s: prints and encodes %s', async (_label, badgeCode, employeeId, code) => {
    await printEmployeeBadge({ employeeId, name: 'Samir', phone: '', payTypeLabel: 'Mensuel', badgeCode, uiLanguage: 'fr' });
    expect(openPrintWindow).toHaveBeenCalledTimes(1);
    const doc = parse(String(openPrintWindow.mock.calls[0]?.[0]));
    expect(doc.querySelector('.scan-zone .code')?.textContent).toBe(code);
    expect(doc.querySelector('.scan-zone .barcode svg')).not.toBeNull();
    expect(doc.title).toBe(`Badge employe - ${code}`);
  });

  it('writes the issue date with slashes and the time with two-digit hour and minute', () => {
    const stamp = badgeIssueStamp('fr', new Date(2026, 0, 5, 7, 4));
    expect(stamp).toEqual({ date: '05/01/2026', time: '07:04' });
    expect(badgeIssueStamp('en', new Date(2026, 0, 5, 7, 4)).date).not.toContain('-');
  });

  it('writes the Arabic issue date without the direction marks that would move its slashes', () => {
    const stamp = badgeIssueStamp('ar', new Date(2026, 0, 5, 7, 4));
    expect(stamp.date).toBe('5/1/2026');
    expect(stamp.time).not.toMatch(/[\u200e\u200f\u061c]/);
  });
});
