// Chat and e-mail links: a WhatsApp click-to-chat address for a customer's phone, and a
// Gmail compose draft, opened with the system's handler (in a new window outside the shell).
// A document goes by e-mail as a PDF saved in Downloads that the operator attaches by hand.
import { exportHtmlToPdf } from './pdf';
import { inDesktopShell, openInNewBrowsingWindow, openUrlInShell, revealItemsInShell } from './shell';

export const WHATSAPP_CHAT_BASE = 'https://wa.me/';
export const GMAIL_COMPOSE_BASE = 'https://mail.google.com/mail/';

/**
 * A phone number in international form without "+" (Algerian numbers with 213), or null when
 * it cannot be one. Only ASCII digits count.
 */
export function normalizeWhatsAppPhone(phone: string): string | null {
  const trimmed = phone.trim();
  if (trimmed === '') return null;
  let digits = trimmed.replace(/[^0-9]/g, '');
  if (digits === '') return null;
  if (digits.startsWith('00')) digits = digits.slice(2);
  if (digits.startsWith('213')) return digits.length === 12 || digits.length === 13 ? digits : null;
  if (digits.startsWith('0') && digits.length === 10) return `213${digits.slice(1)}`;
  if (digits.length === 9 && /^[567]/.test(digits)) return `213${digits}`;
  if (digits.length >= 8 && digits.length <= 15) return digits;
  return null;
}

/** The click-to-chat address for a normalised number, with the message when it is not blank. */
export function whatsAppChatUrl(normalizedPhone: string, message?: string): string {
  const text = message?.trim() ?? '';
  const query = text === '' ? '' : `?text=${encodeURIComponent(text)}`;
  return `${WHATSAPP_CHAT_BASE}${normalizedPhone}${query}`;
}

export interface GmailDraft {
  readonly to?: string;
  readonly subject?: string;
  readonly body?: string;
}

/** The compose address: view=cm, fs=1, then to, su and body when not blank, form-encoded. */
export function gmailComposeUrl(draft: GmailDraft): string {
  const query = new URLSearchParams();
  query.append('view', 'cm');
  query.append('fs', '1');
  const fields: [string, string | undefined][] = [
    ['to', draft.to],
    ['su', draft.subject],
    ['body', draft.body],
  ];
  for (const [key, value] of fields) {
    const trimmed = value?.trim() ?? '';
    if (trimmed !== '') query.append(key, trimmed);
  }
  return `${GMAIL_COMPOSE_BASE}?${query.toString()}`;
}

async function openAddress(url: string): Promise<void> {
  if (inDesktopShell()) await openUrlInShell(url);
  else openInNewBrowsingWindow(url);
}

/**
 * Opens a chat with the phone number. False, and nothing opened, when the number is not
 * valid. A failure of the shell to open a valid address is not the operator's concern.
 */
export async function openWhatsAppChat(phone: string, message?: string): Promise<boolean> {
  const normalized = normalizeWhatsAppPhone(phone);
  if (normalized === null) return false;
  try {
    await openAddress(whatsAppChatUrl(normalized, message));
  } catch (error) {
    console.warn('WhatsApp link could not be opened', error);
  }
  return true;
}

/** Opens a Gmail draft. Failures are thrown. */
export async function openGmailCompose(draft: GmailDraft): Promise<void> {
  await openAddress(gmailComposeUrl(draft));
}

export interface EmailRequest {
  readonly html: string;
  readonly fileName: string;
  readonly to?: string;
  readonly subject: string;
  readonly body: string;
}

export type EmailOutcome =
  | { readonly ok: true; readonly fileName: string; readonly pdfPath?: string }
  | { readonly ok: false; readonly code: 'PDF_FAILED' | 'GMAIL_FAILED'; readonly message: string };

/** The PDF name of an e-mailed document. */
export function emailPdfName(fileName: string): string {
  const trimmed = fileName.trim();
  const name = trimmed === '' ? 'document' : trimmed;
  return name.endsWith('.pdf') ? name : `${name}.pdf`;
}

function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return '';
}

export interface EmailDeps {
  readonly exportPdf: (html: string, fileName: string) => Promise<{ pdfPath: string; fileName: string }>;
  readonly compose: (draft: GmailDraft) => Promise<void>;
  readonly inShell: () => boolean;
  readonly reveal: (paths: readonly string[]) => Promise<void>;
}

const defaultEmailDeps: EmailDeps = {
  exportPdf: (html, fileName) => exportHtmlToPdf(html, fileName),
  compose: openGmailCompose,
  inShell: inDesktopShell,
  reveal: revealItemsInShell,
};

/**
 * Saves the document as a PDF, opens the Gmail draft and shows the file in its folder.
 * The PDF and draft steps report their failures in the outcome; showing the folder throws.
 */
export async function sendPdfByGmail(request: EmailRequest, deps: EmailDeps = defaultEmailDeps): Promise<EmailOutcome> {
  const fileName = emailPdfName(request.fileName);
  let pdfPath: string;
  try {
    pdfPath = (await deps.exportPdf(request.html, fileName)).pdfPath;
  } catch (error) {
    return { ok: false, code: 'PDF_FAILED', message: messageOf(error) };
  }
  try {
    await deps.compose({ ...(request.to === undefined ? {} : { to: request.to }), subject: request.subject, body: request.body });
  } catch (error) {
    return { ok: false, code: 'GMAIL_FAILED', message: messageOf(error) };
  }
  if (pdfPath !== '' && deps.inShell()) await deps.reveal([pdfPath]);
  return pdfPath !== '' ? { ok: true, fileName, pdfPath } : { ok: true, fileName };
}
