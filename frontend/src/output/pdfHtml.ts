// The rewriting that turns an A4 document (invoice, proforma, delivery note, purchase order)
// into one left-to-right page of 794 × 1123 CSS pixels for PDF. Plain text in, text out: no
// renderer, no command layer and no `window`, so node scripts and tests can use it as is.

export const A4_WIDTH_PX = 794;
export const A4_HEIGHT_PX = 1123;

export const PDF_EXPORT_CLASS = 'qx-pdf-export';
export const PDF_OVERRIDES_ID = 'qx-pdf-export-overrides';

const exact = 'print-color-adjust: exact !important; -webkit-print-color-adjust: exact !important;';
const full = 'width: 100% !important; min-width: 100% !important; max-width: 100% !important;';

export const PDF_OVERRIDE_RULES = [
  `html.${PDF_EXPORT_CLASS}, html.${PDF_EXPORT_CLASS} body { margin: 0 !important; padding: 0 !important; ` +
    `background: #fff !important; direction: ltr !important; unicode-bidi: isolate; ${full} overflow: hidden !important; }`,
  `html.${PDF_EXPORT_CLASS} .toolbar { display: none !important; }`,
  `html.${PDF_EXPORT_CLASS} .page { margin: 0 !important; box-shadow: none !important; ${full} ` +
    `height: ${A4_HEIGHT_PX}px !important; min-height: ${A4_HEIGHT_PX}px !important; max-height: ${A4_HEIGHT_PX}px !important; ` +
    'display: flex !important; flex-direction: column !important; overflow: hidden !important; ' +
    'page-break-inside: avoid !important; box-sizing: border-box !important; }',
  `html.${PDF_EXPORT_CLASS} .page-body { flex: 1 1 auto !important; display: flex !important; flex-direction: column !important; min-height: 0 !important; }`,
  `html.${PDF_EXPORT_CLASS} .footer-main { flex: 1 1 auto !important; display: flex !important; flex-direction: column !important; min-height: 0 !important; }`,
  `html.${PDF_EXPORT_CLASS} .bottom-band { flex-shrink: 0 !important; margin-top: auto !important; }`,
  `html.${PDF_EXPORT_CLASS} .brand, html.${PDF_EXPORT_CLASS} .addr-banner, html.${PDF_EXPORT_CLASS} table.items th, ` +
    `html.${PDF_EXPORT_CLASS} table.items thead td, html.${PDF_EXPORT_CLASS} table.items tfoot td.total-amount, ` +
    `html.${PDF_EXPORT_CLASS} .tot-sum-ttc, html.${PDF_EXPORT_CLASS} .bottom-band { ${exact} }`,
].join('\n');

const HTML_TAG_OPEN = /<html(?=[\t\n\f\r />])/i;
const BLANKS = ' \t\n\f\r';
const DROPPED_ATTRIBUTES = new Set(['dir', 'class']);

interface StartTag {
  /** Where the tag ends, just past its ">". */
  readonly end: number;
  /** Each attribute as written, with the blanks before it. */
  readonly attributes: { readonly name: string; readonly text: string }[];
  readonly closing: '>' | '/>';
}

/**
 * Reads the attributes of a start tag from `from` (just past its name) the way a browser
 * does: a quoted value may hold ">" or blanks, a stray quote is part of a name. Nothing
 * when the text ends inside the tag, which a browser would drop too.
 */
function readStartTag(html: string, from: number): StartTag | null {
  const attributes: { name: string; text: string }[] = [];
  const skipBlanks = (at: number) => {
    while (at < html.length && BLANKS.includes(html[at]!)) at += 1;
    return at;
  };
  let i = from;
  for (;;) {
    const segmentStart = i;
    i = skipBlanks(i);
    if (i >= html.length) return null;
    const c = html[i]!;
    if (c === '>') return { end: i + 1, attributes, closing: '>' };
    if (c === '/') {
      if (html[i + 1] === '>') return { end: i + 2, attributes, closing: '/>' };
      i += 1; // a stray "/" between attributes
      continue;
    }
    const nameStart = i;
    i += 1; // the first character is always part of the name, "=" included
    while (i < html.length && !BLANKS.includes(html[i]!) && !'/>='.includes(html[i]!)) i += 1;
    const nameEnd = i;
    let j = skipBlanks(i);
    if (html[j] === '=') {
      j = skipBlanks(j + 1);
      const quote = html[j];
      if (quote === '"' || quote === "'") {
        const close = html.indexOf(quote, j + 1);
        if (close < 0) return null;
        j = close + 1;
      } else {
        while (j < html.length && !BLANKS.includes(html[j]!) && html[j] !== '>') j += 1;
      }
      i = j;
    }
    attributes.push({ name: html.slice(nameStart, nameEnd).toLowerCase(), text: html.slice(segmentStart, i) });
  }
}

/** The first html start tag with its dir and class attributes dropped and the PDF marks added. */
function markHtmlTag(html: string): string {
  const open = HTML_TAG_OPEN.exec(html);
  if (open === null) return html;
  const nameEnd = open.index + '<html'.length;
  const tag = readStartTag(html, nameEnd);
  if (tag === null) return html;
  const kept = tag.attributes.filter((attribute) => !DROPPED_ATTRIBUTES.has(attribute.name));
  // A lang of the document's own is kept: a second lang attribute would be ignored anyway.
  const lang = kept.some((attribute) => attribute.name === 'lang') ? '' : ' lang="fr"';
  const marked =
    html.slice(open.index, nameEnd) +
    kept.map((attribute) => attribute.text).join('') +
    ` class="${PDF_EXPORT_CLASS}" dir="ltr"${lang}${tag.closing}`;
  return html.slice(0, open.index) + marked + html.slice(tag.end);
}

/**
 * Marks the document for PDF: its html tag loses every dir and class attribute and gains
 * class "qx-pdf-export", dir "ltr" and, unless it has a lang already, lang "fr"; the
 * override style goes in before "</head>", or at the very start without one.
 * Safe to repeat: the overrides are not added twice.
 */
export function preparePdfHtml(html: string): string {
  const prepared = markHtmlTag(html);
  if (prepared.includes(`id="${PDF_OVERRIDES_ID}"`)) return prepared;
  const style = `<style id="${PDF_OVERRIDES_ID}">\n${PDF_OVERRIDE_RULES}\n</style>`;
  const headEnd = prepared.search(/<\/head>/i);
  return headEnd >= 0 ? `${prepared.slice(0, headEnd)}${style}${prepared.slice(headEnd)}` : `${style}${prepared}`;
}
