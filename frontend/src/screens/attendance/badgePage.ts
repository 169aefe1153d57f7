// The employee badge printed on the 80 mm roll: the holder's details and the CODE128 barcode
// that the clock-in scanners read. One HTML page, every text in it escaped; codes, phone
// numbers and the barcode stay left to right in an Arabic page.
import type { UiLanguage } from '../../i18n';
import { escapeHtml } from '../../output/escapeHtml';
import { attendanceStrings } from './attendanceStrings';

export interface BadgePageInput {
  readonly language: UiLanguage;
  /** The printed and encoded code, as `badgeDisplayCode` gives it. */
  readonly code: string;
  readonly name: string;
  readonly phone: string;
  readonly payTypeLabel: string;
  /** Issue date and time in the language's locale. */
  readonly issuedDate: string;
  readonly issuedTime: string;
  /** The shop's logo or name, already an HTML fragment of escaped texts. */
  readonly brandBlock: string;
  /** The code drawn as an SVG barcode, or null to print it as text. */
  readonly barcodeSvg: string | null;
}

const STYLE = `
* { box-sizing: border-box; }
body { margin: 0; background: #fff; color: #111; }
.toolbar { display: flex; gap: 8px; align-items: center; justify-content: space-between; padding: 8px 12px; background: #f1f5f9; font-family: Cairo, Tahoma, Arial, sans-serif; }
.toolbar .primary { font-weight: 700; }
.sheet { width: 72mm; margin: 0 auto; padding: 6mm 4mm 8mm; font-family: Cairo, Tahoma, Arial, sans-serif; font-size: 11pt; line-height: 1.35; }
.brand-logo-wrap { display: flex; align-items: center; justify-content: center; min-height: 22mm; max-height: 34mm; }
.brand-logo { width: 100%; max-height: 32mm; object-fit: contain; }
.brand { text-align: center; font-size: 28pt; font-weight: 700; line-height: 1.15; overflow-wrap: anywhere; }
.title { text-align: center; font-size: 15pt; font-weight: 800; margin-top: 2mm; }
.divider { border: 0; border-top: 2px solid #111; margin: 2mm 0; }
.meta { text-align: center; font-size: 10pt; }
.rule { border: 0; border-top: 1px dashed #888; margin: 3mm 0; }
.row { display: flex; align-items: baseline; margin: 1mm 0; }
.label { flex: 0 0 42%; min-width: 0; color: #333; overflow-wrap: break-word; }
.value { flex: 0 0 58%; min-width: 0; padding-inline-start: 2mm; font-weight: 700; overflow-wrap: anywhere; }
.value.name { font-size: 14pt; }
.latin { direction: ltr; unicode-bidi: isolate; }
.sheet--rtl .value.latin { text-align: right; }
.scan-zone { border: 1px solid #000; border-radius: 1.5mm; padding: 3mm 2mm 3.5mm; text-align: center; }
.scan-title { font-size: 10pt; font-weight: 800; text-transform: uppercase; letter-spacing: 0.08em; }
.scan-rule { border: 0; border-top: 1px solid #000; margin: 1.5mm 0; }
.scan-hint { font-size: 10pt; }
.barcode { direction: ltr; width: 100%; max-width: 62mm; height: 20mm; margin: 2mm auto 0; }
.barcode svg { display: block; width: 100%; height: 100%; }
.barcode-text { display: flex; align-items: center; justify-content: center; height: 100%; font-size: 12pt; font-weight: 700; }
.code { direction: ltr; unicode-bidi: isolate; font-size: 12pt; font-weight: 800; letter-spacing: 0.25em; margin-top: 1.5mm; }
.care { text-align: center; font-size: 8.5pt; margin-top: 2mm; color: #333; }
.footer { text-align: center; font-size: 10pt; font-weight: 700; }
@media print {
  @page { size: 80mm 210mm; margin: 0; }
  html, body { width: 80mm; margin: 0; }
  .toolbar { display: none; }
  .sheet { margin: 0; }
}
`;

const orDash = (text: string) => (text.trim() === '' ? '-' : text.trim());

export function badgePageHtml(input: BadgePageInput): string {
  const e = escapeHtml;
  const t = attendanceStrings[input.language];
  const rtl = input.language === 'ar';
  const title = `${t.badgeTitle} - ${input.code}`;
  const row = (label: string, value: string, cls: string) =>
    `<div class="row"><span class="label">${e(label)}</span><span class="value ${cls}">${e(value)}</span></div>`;
  const barcode = input.barcodeSvg ?? `<div class="barcode-text">${e(input.code)}</div>`;
  return `<!doctype html>
<html lang="${e(input.language)}" dir="${rtl ? 'rtl' : 'ltr'}">
<head><meta charset="utf-8" /><meta name="viewport" content="width=302" /><title>${e(title)}</title><style>${STYLE}</style></head>
<body>
<div class="toolbar"><span>${e(`${t.badgeTitle} — ${input.code}`)}</span><span><button type="button" onclick="window.close()">${e(t.close)}</button> <button type="button" class="primary" onclick="window.print()">${e(t.printBadge)}</button></span></div>
<main class="sheet ${rtl ? 'sheet--rtl' : 'sheet--ltr'}">
${input.brandBlock}
<div class="title">${e(t.badgeTitle)}</div>
<hr class="divider" />
<div class="meta">${e(t.badgeIssuedAt)} <bdi dir="ltr">${e(`${input.issuedDate} - ${input.issuedTime}`)}</bdi></div>
<hr class="rule" />
${row(t.badgeHolder, orDash(input.name), 'name')}
${row(t.badgeMatricule, input.code, 'latin')}
${row(t.badgePhone, orDash(input.phone), 'latin')}
${row(t.badgePayType, orDash(input.payTypeLabel), '')}
<hr class="rule" />
<div class="scan-zone">
<div class="scan-title">${e(t.badgeScanTitle)}</div>
<hr class="scan-rule" />
<div class="scan-hint">${e(t.badgeScanHint)}</div>
<div class="barcode">${barcode}</div>
<div class="code">${e(input.code)}</div>
</div>
<div class="care">${e(t.badgeCareNote)}</div>
<hr class="rule" />
<div class="footer">${e(t.badgeFooter)}</div>
</main>
</body>
</html>`;
}
