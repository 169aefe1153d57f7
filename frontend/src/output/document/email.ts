// What an invoice, a proforma or a purchase order sent by e-mail carries besides its page: the PDF's name, the
// subject and the French body of the draft, whatever the language of the screen.
import { normalizeDocumentNumber } from './numbers';
import type { DocumentKind } from './page';
import { type ShopProfile, shopDisplayName } from './shopBlocks';

export interface DocumentEmailTexts {
  fileName: string;
  subject: string;
  body: string;
}

/** The documents that are sent by e-mail. */
export type EmailDocumentKind = DocumentKind | 'purchaseOrder';

const EMAIL_WORDS: Record<EmailDocumentKind, { file: string; subject: string; sentence: string }> = {
  invoice: { file: 'Facture', subject: 'Facture', sentence: 'la facture' },
  proforma: { file: 'Proforma', subject: 'Facture proforma', sentence: 'la facture proforma' },
  purchaseOrder: { file: 'Bon-commande', subject: 'Bon de commande', sentence: 'le bon de commande' },
};

/**
 * "Facture-{numero}", "Proforma-{numero}" or "Bon-commande-{numero}" (the number normalised), the subject, and the body:
 * "Bonjour {client},", the attached document with its number and date, "Cordialement," and the
 * shop's name. Without a client name the greeting is "Bonjour," alone.
 */
export function documentEmailTexts(
  kind: EmailDocumentKind,
  doc: { numero: string; date: string; clientName: string },
  profile: ShopProfile | null,
): DocumentEmailTexts {
  const words = EMAIL_WORDS[kind];
  const numero = normalizeDocumentNumber(doc.numero).trim();
  const client = doc.clientName.trim();
  const greeting = client !== '' ? `Bonjour ${client},` : 'Bonjour,';
  return {
    fileName: `${words.file}-${numero}`,
    subject: `${words.subject} ${numero}`,
    body: `${greeting}\n\nVeuillez trouver ci-joint ${words.sentence} ${numero} (date : ${doc.date.trim()}).\n\nCordialement,\n${shopDisplayName(profile)}`,
  };
}
