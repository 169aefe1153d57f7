// Texts of the e-mail action, per interface language.
import type { UiLanguage } from '../i18n';

export interface GmailTexts {
  readonly ariaGmail: string;
  readonly gmailSuccessTitle: string;
  /** Holds the file name as {file}. */
  readonly gmailSuccessMessage: string;
  readonly gmailPdfFailedTitle: string;
  readonly gmailPdfFailedMessage: string;
}

export const gmailTexts: Readonly<Record<UiLanguage, GmailTexts>> = {
  ar: {
    ariaGmail: 'إرسال عبر Gmail',
    gmailSuccessTitle: 'Gmail',
    gmailSuccessMessage: 'تم تنزيل الملف {file}. أرفقه بمسودة Gmail التي فُتحت للتو.',
    gmailPdfFailedTitle: 'Gmail',
    gmailPdfFailedMessage: 'تعذر إنشاء ملف PDF. حاول مرة أخرى.',
  },
  fr: {
    ariaGmail: 'Envoyer par Gmail',
    gmailSuccessTitle: 'Gmail',
    gmailSuccessMessage: "Le fichier {file} a été téléchargé. Joignez-le au brouillon Gmail qui vient de s'ouvrir.",
    gmailPdfFailedTitle: 'Gmail',
    gmailPdfFailedMessage: 'Impossible de générer le PDF. Réessayez.',
  },
  en: {
    ariaGmail: 'Send with Gmail',
    gmailSuccessTitle: 'Gmail',
    gmailSuccessMessage: 'The file {file} has been downloaded. Attach it to the Gmail draft that just opened.',
    gmailPdfFailedTitle: 'Gmail',
    gmailPdfFailedMessage: 'The PDF could not be created. Please try again.',
  },
  es: {
    ariaGmail: 'Enviar por Gmail',
    gmailSuccessTitle: 'Gmail',
    gmailSuccessMessage: 'El archivo {file} se ha descargado. Adjúntelo al borrador de Gmail que se acaba de abrir.',
    gmailPdfFailedTitle: 'Gmail',
    gmailPdfFailedMessage: 'No se pudo generar el PDF. Inténtelo de nuevo.',
  },
};

/** The texts of a language; any other language takes French. */
export function getGmailTexts(language: string): GmailTexts {
  return language === 'ar' || language === 'fr' || language === 'en' || language === 'es'
    ? gmailTexts[language]
    : gmailTexts.fr;
}
