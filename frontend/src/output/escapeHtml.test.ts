// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { escapeHtml } from './escapeHtml';

describe('escapeHtml', () => {
  it.each([
    ['&', '&amp;'],
    ['<b>', '&lt;b&gt;'],
    ['"x"', '&quot;x&quot;'],
    ["l'a", 'l&#39;a'],
    ['&amp;', '&amp;amp;'],
    ['" onerror="alert(1)', '&quot; onerror=&quot;alert(1)'],
    ['Café ½ — تسليم', 'Café ½ — تسليم'],
  ])('escapes %s as %s', (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });
});
