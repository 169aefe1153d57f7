// The start page's own string table. Its network set-up dialog speaks French in every
// language and is not part of it.

import type { UiLanguage } from '../languages';

export interface StartStrings {
  themeToLight: string;
  themeToDark: string;
  close: string;
  heroTitle: string;
  heroDescription: string;
  retryError: string;
}

export const startStrings: Readonly<Record<UiLanguage, StartStrings>> = {
  ar: {
    themeToLight: 'تفعيل الوضع الفاتح',
    themeToDark: 'تفعيل الوضع الداكن',
    close: 'اغلاق',
    heroTitle: 'إدارة متكاملة لورشة الإصلاح',
    heroDescription: 'نظام ذكي لإدارة الزبائن، المخزون، الخزينة، وتتبع عمليات الإصلاح.',
    retryError: 'حدث خطأ، يرجى المحاولة مرة أخرى',
  },
  fr: {
    themeToLight: 'Activer le mode clair',
    themeToDark: 'Activer le mode sombre',
    close: 'Fermer',
    heroTitle: 'Gestion complete de l’atelier de reparation',
    heroDescription: 'Un systeme intelligent pour gerer clients, stock, caisse et suivi des reparations.',
    retryError: 'Une erreur est survenue, veuillez reessayer',
  },
  en: {
    themeToLight: 'Switch to light mode',
    themeToDark: 'Switch to dark mode',
    close: 'Close',
    heroTitle: 'Complete management of your repair workshop',
    heroDescription: 'A smart system to manage customers, stock, cash and the follow-up of repairs.',
    retryError: 'Something went wrong, please try again',
  },
  es: {
    themeToLight: 'Activar el modo claro',
    themeToDark: 'Activar el modo oscuro',
    close: 'Cerrar',
    heroTitle: 'Gestión completa del taller de reparación',
    heroDescription: 'Un sistema inteligente para gestionar clientes, stock, caja y el seguimiento de las reparaciones.',
    retryError: 'Se produjo un error, inténtelo de nuevo',
  },
};

/** The start page's language list, each language under its own name, in this order. */
export const startLanguageChoices: readonly { code: UiLanguage; label: string }[] = [
  { code: 'ar', label: 'العربية' },
  { code: 'fr', label: 'Francais' },
  { code: 'en', label: 'English' },
  { code: 'es', label: 'Espanol' },
];

export function getStartStrings(language: UiLanguage): StartStrings {
  return startStrings[language];
}
