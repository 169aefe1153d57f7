// The notification bell's string tables and the texts it writes from an alert.
import type { NotificationItemDto } from '../../commands/records';
import { roundHalfUp } from '../../format/numberFormat';
import { isUiLanguage, type UiLanguage } from '../languages';
import { ar } from './ar';
import { en } from './en';
import { es } from './es';
import { fr } from './fr';
import type { CountedText, NotificationStrings } from './types';

export type { CountedText, NotificationStrings } from './types';

export const notificationTables: Readonly<Record<UiLanguage, NotificationStrings>> = { ar, fr, en, es };

/** The table of a language, French for any other value. */
export function notificationStrings(language: string): NotificationStrings {
  return isUiLanguage(language) ? notificationTables[language] : notificationTables.fr;
}

const counted = (text: CountedText, n: number) => (n === 1 ? text.one : text.many.replace('{n}', String(n)));

/** "1 new alert" or "{n} new alerts" in the language. */
export function newArrivedText(language: string, n: number): string {
  return counted(notificationStrings(language).newArrived, n);
}

// The amount of the receivables alert: grouped the French way in French, the English way in
// English, and as the plain rounded number in Arabic and Spanish.
const amountLocales: Readonly<Partial<Record<string, string>>> = { fr: 'fr-FR', en: 'en-US' };

function amountText(language: string, amount: number): string {
  const whole = roundHalfUp(amount);
  const locale = amountLocales[isUiLanguage(language) ? language : 'fr'];
  return locale === undefined ? String(whole) : whole.toLocaleString(locale, { numberingSystem: 'latn' } as Intl.NumberFormatOptions);
}

/** The text of one alert; an id the table does not know is shown as the id itself. */
export function notificationItemText(language: string, item: NotificationItemDto): string {
  const table = notificationStrings(language);
  if (item.id === 'repairs_receivables') {
    const amount = item.amountDzd;
    return amount !== undefined && amount > 0
      ? table.receivablesAmount.replace('{amount}', amountText(language, amount))
      : table.receivablesUnpaid;
  }
  const text = Object.hasOwn(table.items, item.id) ? table.items[item.id] : undefined;
  if (text === undefined) return item.id;
  return typeof text === 'string' ? text : counted(text, item.count);
}

/** The label of a section key under an alert; a key without a label is shown as itself. */
export function notificationSectionLabel(language: string, section: string): string {
  const sections = notificationStrings(language).sections;
  return Object.hasOwn(sections, section) ? (sections[section] ?? section) : section;
}
