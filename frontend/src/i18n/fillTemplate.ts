import { formatInteger, formatOneDecimal } from '../format/numberFormat';

export type TemplateValues = Readonly<Record<string, string | number>>;

const placeholder = /\{([^{}]+)\}/g;

/**
 * Fills the placeholders of a text, each written as a name in braces. A text value goes in
 * as it is; a whole number in the French grouping with Latin digits, any other number with
 * at most one decimal ("12,5"). A placeholder without a value stays as written. The text is
 * read once, so a value that itself holds braces is never filled in turn.
 */
export function fillTemplate(text: string, values: TemplateValues): string {
  return text.replace(placeholder, (whole, name: string) => {
    if (!Object.hasOwn(values, name)) return whole;
    const value = values[name];
    if (typeof value === 'string') return value;
    if (value === undefined) return whole;
    return Number.isInteger(value) ? formatInteger(value) : formatOneDecimal(value);
  });
}
