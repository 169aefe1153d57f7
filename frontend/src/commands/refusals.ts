// Words that screens look for inside a failure's text to recognise a particular refusal.

export const REFUSAL_CODE_WORDS = {
  /** `employee_attendance_scan` with an empty badge or one that no employee has. */
  badgeUnknown: 'BADGE_UNKNOWN',
  /** `inventory_receipt_delete` of a validated receipt. */
  receiptValidated: 'RECEIPT_VALIDATED',
  /** `inventory_receipt_cancel`: stock that the receipt put in has been used. */
  receiptStockConsumed: 'RECEIPT_STOCK_CONSUMED',
  /** `inventory_receipt_cancel`: a stock item of the receipt no longer exists. */
  receiptStockGone: 'RECEIPT_STOCK_GONE',
  /** `inventory_receipt_cancel`: the receipt's supplier debt has received a payment. */
  receiptDebtPaid: 'RECEIPT_DEBT_PAID',
  /** `inventory_receipt_cancel` of a receipt validated by an earlier version of the program. */
  receiptLegacy: 'RECEIPT_LEGACY',
  /** A deletion that the server station refuses because a client station asked for it. */
  remoteDeletionRefused: 'Suppression non autorisée à distance',
} as const;

export type RefusalKind = keyof typeof REFUSAL_CODE_WORDS;

/** Whether a failure (a message text, or an error with a message) is the given refusal. */
export function isRefusal(failure: unknown, kind: RefusalKind): boolean {
  let text: string;
  if (typeof failure === 'string') text = failure;
  else if (failure instanceof Error) text = failure.message;
  else return false;
  return text.includes(REFUSAL_CODE_WORDS[kind]);
}
