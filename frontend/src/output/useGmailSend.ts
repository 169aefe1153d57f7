// The screens' hook around sending a document by e-mail: busy state and the outcome dialog.
import { useCallback, useState } from 'react';

import { fillTemplate, useUiLanguage } from '../i18n';
import { getGmailTexts, type GmailTexts } from './gmailTexts';
import { type EmailOutcome, type EmailRequest, sendPdfByGmail } from './sharing';

/** The properties of the information dialog that reports the outcome. */
export interface GmailAlertProps {
  readonly open: boolean;
  readonly title: string;
  readonly message: string;
  readonly okLabel: string;
  readonly onClose: () => void;
}

export interface GmailSend {
  readonly copy: GmailTexts;
  readonly busy: boolean;
  readonly sendByGmail: (request: EmailRequest) => Promise<void>;
  readonly gmailAlertProps: GmailAlertProps;
}

interface Alert {
  readonly title: string;
  readonly message: string;
}

/** The dialog text of a successful sending. The path lines are French in every language. */
export function gmailSuccessText(copy: GmailTexts, fileName: string, pdfPath?: string): string {
  const main = fillTemplate(copy.gmailSuccessMessage, { file: fileName });
  if (pdfPath === undefined || pdfPath === '') return main;
  return `${main}\n\nFichier : ${pdfPath}\nGlissez ce PDF dans le brouillon Gmail.`;
}

/** The dialog text of a failed sending, with the error message under the fixed text. */
export function gmailFailureText(copy: GmailTexts, errorMessage: string): string {
  return errorMessage === '' ? copy.gmailPdfFailedMessage : `${copy.gmailPdfFailedMessage}\n\n${errorMessage}`;
}

export type SendPdfByGmail = (request: EmailRequest) => Promise<EmailOutcome>;

export function useGmailSend(send: SendPdfByGmail = sendPdfByGmail): GmailSend {
  const copy = getGmailTexts(useUiLanguage());
  const [busy, setBusy] = useState(false);
  const [alert, setAlert] = useState<Alert | null>(null);

  const sendByGmail = useCallback(
    async (request: EmailRequest) => {
      setBusy(true);
      try {
        const outcome = await send(request);
        if (outcome.ok) {
          setAlert({ title: copy.gmailSuccessTitle, message: gmailSuccessText(copy, outcome.fileName, outcome.pdfPath) });
        } else {
          setAlert({ title: copy.gmailPdfFailedTitle, message: gmailFailureText(copy, outcome.message) });
        }
      } catch (error) {
        const message = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
        setAlert({ title: copy.gmailPdfFailedTitle, message: gmailFailureText(copy, message) });
      } finally {
        setBusy(false);
      }
    },
    [copy, send],
  );

  const onClose = useCallback(() => setAlert(null), []);

  return {
    copy,
    busy,
    sendByGmail,
    gmailAlertProps: {
      open: alert !== null,
      title: alert?.title ?? '',
      message: alert?.message ?? '',
      okLabel: 'OK',
      onClose,
    },
  };
}
