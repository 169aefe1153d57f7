// Prints an employee's badge: the code drawn as a CODE128 barcode (as text when it cannot be
// drawn), the shop's logo or name, and the page of badgePage.ts.
import { withoutBidiMarks } from '../../format/dateText';
import type { UiLanguage } from '../../i18n';
import { code128Svg, escapeHtml, openPrintWindow, printBrandBlock } from '../../output';
import { badgeDisplayCode, dateLocale } from './attendanceStrings';
import { badgePageHtml } from './badgePage';

export interface EmployeeBadgeInput {
  readonly employeeId: number;
  readonly name: string;
  readonly phone: string;
  readonly payTypeLabel: string;
  readonly badgeCode: string;
  readonly uiLanguage: UiLanguage;
}

/** The code as an SVG barcode whose bars the page's stylesheet may stretch; null when it cannot be drawn. */
export function badgeBarcodeSvg(code: string): Promise<string | null> {
  return code128Svg(code, { barWidth: 2, height: 70, margin: 26, stretch: true });
}

/**
 * The issue date ("-" shown as "/") and the two-digit hour and minute, in the language's locale,
 * without the locale's direction marks: the page sets them left to right.
 */
export function badgeIssueStamp(language: UiLanguage, now: Date): { date: string; time: string } {
  const locale = dateLocale(language);
  return {
    date: withoutBidiMarks(now.toLocaleDateString(locale)).replaceAll('-', '/'),
    time: withoutBidiMarks(now.toLocaleTimeString(locale, { hour: '2-digit', minute: '2-digit' })),
  };
}

export async function printEmployeeBadge(input: EmployeeBadgeInput): Promise<void> {
  const code = badgeDisplayCode(input.badgeCode, input.employeeId);
  const stamp = badgeIssueStamp(input.uiLanguage, new Date());
  const [barcodeSvg, brandBlock] = await Promise.all([badgeBarcodeSvg(code), printBrandBlock(escapeHtml)]);
  openPrintWindow(
    badgePageHtml({
      language: input.uiLanguage,
      code,
      name: input.name,
      phone: input.phone,
      payTypeLabel: input.payTypeLabel,
      issuedDate: stamp.date,
      issuedTime: stamp.time,
      brandBlock,
      barcodeSvg,
    }),
  );
}
