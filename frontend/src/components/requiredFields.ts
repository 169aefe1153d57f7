// The required-field check of the forms and the one alert that lists what is missing.
import { useCallback, useMemo, useState } from 'react';
import { useUiLanguage } from '../i18n/UiLanguageContext';
import type { UiLanguage } from '../i18n/languages';
import type { InfoModalProps } from './InfoModal';

export interface RequiredField {
  label: string;
  value: unknown;
  invalid?: boolean | undefined;
}

export function isBlankValue(value: unknown): boolean {
  if (value === null || value === undefined) return true;
  if (typeof value === 'string') return value.trim() === '';
  if (typeof value === 'number') return Number.isNaN(value);
  if (Array.isArray(value)) return value.length === 0;
  return false;
}

export function isNonPositiveAmount(value: unknown): boolean {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
  return Number.isNaN(n) || !(n > 0);
}

export function stripRequiredMark(label: string): string {
  return label.replace(/(?:\s*\*)+\s*$/, '').trim();
}

export function collectMissingFields(fields: readonly RequiredField[]): string[] {
  return fields
    .filter((field) => (field.invalid !== undefined ? field.invalid : isBlankValue(field.value)))
    .map((field) => stripRequiredMark(field.label));
}

export function missingFieldsMessage(intro: string, labels: readonly string[]): string {
  if (labels.length === 0) return '';
  return [intro, '', ...labels.map((label) => `• ${label}`)].join('\n');
}

export interface LineItemLike {
  description?: string | null | undefined;
  quantity?: number | string | null | undefined;
}

export function keptLineItems<T extends LineItemLike>(items: readonly T[]): T[] {
  return items.filter((item) => !isBlankValue(item.description) && Number(item.quantity) > 0);
}

const missingLabels = (pairs: readonly [string, unknown][]) =>
  collectMissingFields(pairs.map(([label, value]) => ({ label, value })));

export function validateDocumentForm(
  form: { numero: unknown; clientName: unknown; items: readonly LineItemLike[] },
  labels: { numero: string; client: string; articles: string; totalInvalid?: string },
  options: { totalAmount?: number } = {},
): string[] {
  const missing = missingLabels([
    [labels.numero, form.numero],
    [labels.client, form.clientName],
  ]);
  if (keptLineItems(form.items).length === 0) missing.push(stripRequiredMark(labels.articles));
  const total = options.totalAmount;
  if (labels.totalInvalid !== undefined && total !== undefined && !(Number.isFinite(total) && total > 0)) {
    missing.push(stripRequiredMark(labels.totalInvalid));
  }
  return missing;
}

export function validateSupplierDocumentForm(
  form: { numero: unknown; supplierName: unknown; items: readonly LineItemLike[] },
  labels: { numero: string; supplier: string; articles: string; totalInvalid?: string },
  total: number,
): string[] {
  const missing = missingLabels([
    [labels.numero, form.numero],
    [labels.supplier, form.supplierName],
  ]);
  if (keptLineItems(form.items).length === 0) missing.push(stripRequiredMark(labels.articles));
  if (labels.totalInvalid !== undefined && !(Number.isFinite(total) && total > 0)) {
    missing.push(stripRequiredMark(labels.totalInvalid));
  }
  return missing;
}

export interface ValidationCopy {
  title: string;
  missingIntro: string;
  ok: string;
  labelArticles: string;
  labelTotalInvalid: string;
}

export const validationStrings: Record<UiLanguage, ValidationCopy> = {
  fr: {
    title: 'À compléter',
    missingIntro: "Complétez ce qui suit avant d'enregistrer :",
    ok: 'OK',
    labelArticles: 'Articles',
    labelTotalInvalid: 'Total (supérieur à zéro)',
  },
  ar: {
    title: 'ناقص للحفظ',
    missingIntro: 'أكمل ما يلي قبل الحفظ:',
    ok: 'حسناً',
    labelArticles: 'البنود',
    labelTotalInvalid: 'المجموع (أكبر من صفر)',
  },
  en: {
    title: 'Missing info',
    missingIntro: 'Complete the following before saving:',
    ok: 'OK',
    labelArticles: 'Line items',
    labelTotalInvalid: 'Total (must be greater than zero)',
  },
  es: {
    title: 'Falta información',
    missingIntro: 'Complete lo siguiente antes de guardar:',
    ok: 'Entendido',
    labelArticles: 'Artículos',
    labelTotalInvalid: 'Total (mayor que cero)',
  },
};

export function getValidationStrings(language: string): ValidationCopy {
  return language === 'fr' || language === 'en' || language === 'es' ? validationStrings[language] : validationStrings.ar;
}

export interface RequiredFieldsAlert {
  showMissingFields: (labels: readonly string[]) => boolean;
  showSaveError: (text: string) => void;
  closeValidationAlert: () => void;
  validationAlertProps: InfoModalProps;
  validationCopy: ValidationCopy;
}

/** One alert per form, in the current interface language. */
export function useRequiredFieldsAlert(): RequiredFieldsAlert {
  const copy = getValidationStrings(useUiLanguage());
  const [message, setMessage] = useState('');
  const [open, setOpen] = useState(false);

  const showMissingFields = useCallback(
    (labels: readonly string[]) => {
      if (labels.length === 0) return false;
      setMessage(missingFieldsMessage(copy.missingIntro, labels));
      setOpen(true);
      return true;
    },
    [copy],
  );
  const showSaveError = useCallback((text: string) => {
    const trimmed = text.trim();
    if (!trimmed) return;
    setMessage(trimmed);
    setOpen(true);
  }, []);
  const closeValidationAlert = useCallback(() => {
    setOpen(false);
    setMessage('');
  }, []);

  const validationAlertProps = useMemo<InfoModalProps>(
    () => ({ open, title: copy.title, message, okLabel: copy.ok, onClose: closeValidationAlert }),
    [open, copy, message, closeValidationAlert],
  );
  return { showMissingFields, showSaveError, closeValidationAlert, validationAlertProps, validationCopy: copy };
}
