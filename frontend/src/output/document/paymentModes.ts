// The six payment-mode words an invoice or proforma stores, and the labels the page prints.

export const PAYMENT_MODE_WORDS = ['especes', 'cheque', 'versement', 'virement', 'a_terme', 'aucun'] as const;

export type PaymentModeWord = (typeof PAYMENT_MODE_WORDS)[number];

const PAYMENT_MODE_LABELS: Record<PaymentModeWord, string> = {
  especes: 'Espèces',
  cheque: 'Chèque',
  versement: 'Versement',
  virement: 'Virement',
  a_terme: 'A terme',
  aucun: 'Aucun',
};

function isPaymentModeWord(word: string): word is PaymentModeWord {
  return (PAYMENT_MODE_WORDS as readonly string[]).includes(word);
}

/** One of the six words; any other value, or none, is read as "especes". */
export function normalizePaymentMode(word: string | null | undefined): PaymentModeWord {
  const trimmed = (word ?? '').trim();
  return isPaymentModeWord(trimmed) ? trimmed : 'especes';
}

/** The printed label of a stored word ("Espèces" for anything unknown). */
export function paymentModeLabel(word: string | null | undefined): string {
  return PAYMENT_MODE_LABELS[normalizePaymentMode(word)];
}
