// Document numbers as every document screen shows and sends them, their prefixes, and the
// number suggested for the next document of a kind.

export const DOCUMENT_PREFIXES = { invoice: 'FAC', proforma: 'PRO', deliveryNote: 'BL' } as const satisfies {
  invoice: 'FAC';
  proforma: 'PRO';
  deliveryNote: 'BL';
};

/** The primary language of a tag: "en-GB" gives "en". */
function primaryLanguage(language: string): string {
  return language.trim().toLowerCase().split(/[-_]/)[0] ?? '';
}

/** "BC" in French and Arabic (and any other language), "PO" in English, "OC" in Spanish. */
export function purchaseOrderPrefix(language: string): string {
  const primary = primaryLanguage(language);
  if (primary === 'en') return 'PO';
  if (primary === 'es') return 'OC';
  return 'BC';
}

/** "BR" in French and Arabic (and any other language), "GR" in English, "AR" in Spanish. */
export function goodsReceiptPrefix(language: string): string {
  const primary = primaryLanguage(language);
  if (primary === 'en') return 'GR';
  if (primary === 'es') return 'AR';
  return 'BR';
}

/** Words older numbers were written with, in the order they are replaced, and their prefix. */
const NUMBER_WORDS: readonly (readonly [word: string, prefix: string])[] = [
  ['FACTURE', 'FAC'],
  ['FACTURA', 'FAC'],
  ['INVOICE', 'FAC'],
  ['PROFORMA', 'PRO'],
  ['فاتورة', 'FAC'],
  ['بروفورما', 'PRO'],
  ['تسليم', 'BL'],
  ['أمر', 'BC'],
];

/** Arabic-Indic digits (U+0660..U+0669) and their extended forms (U+06F0..U+06F9) as ASCII. */
function asciiDigits(text: string): string {
  return text.replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (ch) => {
    const code = ch.charCodeAt(0);
    return String(code >= 0x06f0 ? code - 0x06f0 : code - 0x0660);
  });
}

/** "FACTURE-2024-007" gives "FAC-2024-007"; Arabic-Indic digits become ASCII; a blank text stays. */
export function normalizeDocumentNumber(text: string): string {
  if (text.trim() === '') return text;
  let number = text.trim();
  for (const [word, prefix] of NUMBER_WORDS) {
    if (number.startsWith(`${word}-`)) number = prefix + number.slice(word.length);
    else if (number === word) number = prefix;
    number = number.split(word).join(prefix);
  }
  return asciiDigits(number);
}

/** The digit group whose value goes up by one: see `nextDocumentNumber`. */
function groupToRaise(groups: readonly RegExpMatchArray[]): RegExpMatchArray | undefined {
  const padded = groups.filter((g) => g[0].length > 1 && g[0].startsWith('0'));
  if (padded.length > 0) return padded[padded.length - 1];
  const short = groups.filter((g) => g[0].length <= 3);
  if (short.length > 0) return short[short.length - 1];
  return groups[groups.length - 1];
}

/**
 * The number suggested after the latest document of a kind: in its normalised number, the last
 * zero-padded group of digits (else the last of at most three digits, else the last) goes up by
 * one, keeping its width ("FAC-2026-009" gives "FAC-2026-010", "FAC-2026-099" gives
 * "FAC-2026-100"). Without a latest document, or without a digit in its number, the suggestion
 * is "{prefix}-{year}-001". Counted exactly however long the group is.
 */
export function nextDocumentNumber(
  latest: { numero?: string | null } | null | undefined,
  prefix: string,
  now: Date = new Date(),
): string {
  const first = `${prefix}-${now.getFullYear()}-001`;
  const number = normalizeDocumentNumber(latest?.numero ?? '');
  const groups = [...number.matchAll(/[0-9]+/g)];
  const group = groupToRaise(groups);
  if (group === undefined || group.index === undefined) return first;
  const digits = group[0];
  const raised = (BigInt(digits) + 1n).toString().padStart(digits.length, '0');
  return number.slice(0, group.index) + raised + number.slice(group.index + digits.length);
}
