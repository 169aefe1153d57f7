import { describe, expect, it } from 'vitest';
import { escapeHtml } from '../escapeHtml';
import { bottomBandStyles, type ShopProfile, shopDisplayName, shopHeaderFooter } from './shopBlocks';

const parse = (html: string) => new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').body;
const header = (profile: ShopProfile | null) => parse(shopHeaderFooter(profile, escapeHtml).headerHtml);
const band = (profile: ShopProfile | null) => shopHeaderFooter(profile, escapeHtml).footerHtml;

describe('shopDisplayName', () => {
  it.each<[ShopProfile | null, string]>([
    [{ storeName: '  Atelier Nour  ' }, 'Atelier Nour'],
    [{ storeName: '   ' }, 'QX Tolvane'],
    [{}, 'QX Tolvane'],
    [null, 'QX Tolvane'],
  ])('%j gives %j', (profile, name) => {
    expect(shopDisplayName(profile)).toBe(name);
  });
});

describe('shopHeaderFooter', () => {
  it('without a logo: one centred column with the name and no image', () => {
    const block = header({ storeName: 'Atelier Nour' });
    const brand = block.querySelector('.brand.brand-store');
    expect(brand?.classList.contains('brand-no-logo')).toBe(true);
    expect(block.querySelector('img')).toBeNull();
    expect(block.querySelector('.brand-title')?.textContent).toBe('Atelier Nour');
    expect(block.querySelector('.brand-ids')).toBeNull();
  });

  it('with a logo: the image in its slot, then the name and the identifiers that are set', () => {
    const block = header({ storeName: 'Nour', logoDataUrl: ' data:image/png;base64,iVBO ', nif: '0012', rc: '', ai: ' 77 ', nis: '' });
    expect(block.querySelector('.brand-store')?.classList.contains('brand-with-logo')).toBe(true);
    expect(block.querySelector('.brand-logo-slot img')?.getAttribute('src')).toBe('data:image/png;base64,iVBO');
    expect([...block.querySelectorAll('.brand-ids > div')].map((row) => row.textContent)).toEqual(['NIF 0012', 'AI 77']);
    expect(block.querySelector('.brand-ids b')?.textContent).toBe('NIF');
  });

  it.each<[string, string]>([
    ['a javascript: address', 'javascript:alert(1)'],
    ['a remote file', 'https://example.invalid/logo.png'],
    ['an attribute break-out', '" onerror="alert(1)'],
    ['a data address that is not an image', 'data:text/html;base64,PHNjcmlwdD4='],
  ])('%s is no logo: the name is printed instead', (_label, logoDataUrl) => {
    const html = shopHeaderFooter({ storeName: 'Nour', logoDataUrl }, escapeHtml).headerHtml;
    expect(html).not.toContain('<img');
    expect(html).not.toContain('onerror="');
    expect(parse(html).querySelector('.brand-store')?.classList.contains('brand-no-logo')).toBe(true);
  });

  it('escapes the logo address inside its attribute', () => {
    const html = shopHeaderFooter({ logoDataUrl: 'data:image/svg+xml,<svg onload="x()">\'' }, escapeHtml).headerHtml;
    expect(html).toContain('src="data:image/svg+xml,&lt;svg onload=&quot;x()&quot;&gt;&#39;"');
    expect(parse(html).querySelectorAll('[onload]')).toHaveLength(0);
  });

  it('escapes every shop field', () => {
    const hostile = '<script>x()</script>&"\'';
    const { headerHtml, footerHtml } = shopHeaderFooter(
      { storeName: hostile, nif: hostile, rc: hostile, ai: hostile, nis: hostile, address: hostile, phone: hostile, email: hostile, fax: hostile },
      escapeHtml,
    );
    for (const html of [headerHtml, footerHtml]) {
      expect(html).not.toContain('<script>');
      expect(parse(html).querySelector('script')).toBeNull();
    }
    expect(parse(headerHtml).querySelector('.brand-title')?.textContent).toBe(hostile);
  });

  it.each<[string, ShopProfile | null, string]>([
    ['all four, in order', { address: '12 rue Didouche', phone: '0555 12 34 56', email: 'nour@shop.dz', fax: '021 00 00 00' }, '12 rue Didouche · Tél. 0555 12 34 56 · nour@shop.dz · Fax 021 00 00 00'],
    ['only the set ones', { address: '  ', phone: '0555', email: '', fax: '021' }, 'Tél. 0555 · Fax 021'],
    ['none: the shop name alone', { storeName: 'Atelier Nour' }, 'Atelier Nour'],
    ['no profile: the default name', null, 'QX Tolvane'],
  ])('bottom band: %s', (_label, profile, text) => {
    const html = band(profile);
    const element = parse(html).querySelector('.bottom-band');
    expect(element?.textContent).toBe(text);
    expect(element?.querySelectorAll('.band-sep').length).toBe(Math.max(0, text.split(' · ').length - 1));
  });

  it('the bottom band reaches over the side padding it is given', () => {
    expect(bottomBandStyles(13)).toContain('margin: auto -13mm 0');
    expect(bottomBandStyles(8)).toContain('margin: auto -8mm 0');
  });
});
