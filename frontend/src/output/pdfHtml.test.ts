import { describe, expect, it } from 'vitest';

import { PDF_OVERRIDES_ID, preparePdfHtml } from './pdfHtml';

const MARKS = 'class="qx-pdf-export" dir="ltr"';
const overrides = new RegExp(`<style id="${PDF_OVERRIDES_ID}">[\\s\\S]*</style></head>`, 'i');

/** The attributes of the html element as a browser reads the prepared text. */
function parsedAttributes(html: string): Record<string, string> {
  const root = new DOMParser().parseFromString(html, 'text/html').documentElement;
  return Object.fromEntries(Array.from(root.attributes, (attribute) => [attribute.name, attribute.value]));
}

describe('preparePdfHtml', () => {
  it.each<[string, string, string, Record<string, string>]>([
    [
      'drops dir and class, keeps lang and the rest',
      '<HTML lang="fr" dir="rtl" class="night a" data-doc="facture">',
      `<HTML lang="fr" data-doc="facture" ${MARKS}>`,
      { lang: 'fr', 'data-doc': 'facture', class: 'qx-pdf-export', dir: 'ltr' },
    ],
    ['adds lang "fr" when there is none', "<html dir='rtl'>", `<html ${MARKS} lang="fr">`, { class: 'qx-pdf-export', dir: 'ltr', lang: 'fr' }],
    ['a bare html tag', '<html>', `<html ${MARKS} lang="fr">`, { class: 'qx-pdf-export', dir: 'ltr', lang: 'fr' }],
    [
      'a quoted value holding ">" and "dir=" stays whole',
      '<html data-note="a > b dir=rtl class=x" class=night>',
      `<html data-note="a > b dir=rtl class=x" ${MARKS} lang="fr">`,
      { 'data-note': 'a > b dir=rtl class=x', class: 'qx-pdf-export', dir: 'ltr', lang: 'fr' },
    ],
    [
      'names in any case, bare values, line breaks and a trailing blank',
      '<html\n  LANG=ar\n  DIR=RTL\n  Class="x y" >',
      `<html\n  LANG=ar ${MARKS}>`,
      { lang: 'ar', class: 'qx-pdf-export', dir: 'ltr' },
    ],
    [
      'attributes without blanks between them, a value-less one',
      `<html data-a='1'dir="rtl" hidden>`,
      `<html data-a='1' hidden ${MARKS} lang="fr">`,
      { 'data-a': '1', hidden: '', class: 'qx-pdf-export', dir: 'ltr', lang: 'fr' },
    ],
  ])('%s', (_label, tag, marked, attributes) => {
    const prepared = preparePdfHtml(`<!doctype html>${tag}<head><title>F</title></head><body></body></html>`);
    expect(prepared.startsWith(`<!doctype html>${marked}<head><title>F</title>`)).toBe(true);
    expect(prepared).toMatch(overrides);
    expect(parsedAttributes(prepared)).toEqual(attributes);
  });

  it.each([
    ['a custom element whose name starts with "html"', '<html-card dir="rtl">x</html-card>'],
    ['an html tag cut short', '<p>x</p><html dir="rtl" lang="fr'],
  ])('leaves %s as written', (_label, html) => {
    const overridesOnly = preparePdfHtml('');
    expect(overridesOnly.startsWith(`<style id="${PDF_OVERRIDES_ID}">`)).toBe(true);
    expect(preparePdfHtml(html)).toBe(overridesOnly + html);
  });

  it('puts the overrides at the very start of a document without </head>', () => {
    expect(preparePdfHtml('<main class="page">x</main>').startsWith(`<style id="${PDF_OVERRIDES_ID}">`)).toBe(true);
  });

  it('puts the overrides before the first </head>, whatever its case', () => {
    const prepared = preparePdfHtml('<html><HEAD><title>x</title></HEAD><body><template></head></template></body></html>');
    expect(prepared.indexOf(`<style id="${PDF_OVERRIDES_ID}">`)).toBeLessThan(prepared.indexOf('</HEAD>'));
    expect(prepared.match(/<style id=/g)).toHaveLength(1);
  });

  it('is safe to repeat', () => {
    const once = preparePdfHtml('<html lang="ar" dir="rtl"><head></head><body></body></html>');
    expect(preparePdfHtml(once)).toBe(once);
  });

  it('carries the override rules', () => {
    const prepared = preparePdfHtml('<html><head></head></html>');
    expect(prepared).toContain('html.qx-pdf-export .toolbar { display: none !important; }');
    expect(prepared).toContain('height: 1123px !important');
    expect(prepared).toContain('unicode-bidi: isolate;');
    expect(prepared).toContain('td.total-amount');
    expect(prepared).toContain('-webkit-print-color-adjust: exact !important');
  });
});
