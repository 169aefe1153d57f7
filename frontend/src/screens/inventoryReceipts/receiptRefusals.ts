// What the screen says when the back end refuses a cancellation or a deletion: for the refusals
// it knows by their code word, its own explanation in the interface language followed by the
// back end's sentence as written (its code word left out, set left to right); any other failure
// as it came.
import { isRefusal, REFUSAL_CODE_WORDS, type RefusalKind } from '../../commands/refusals';
import type { DashboardStrings } from '../../i18n';
import { failureText } from '../../shared/failureText';

const cancelRefusals: readonly [RefusalKind, (strings: DashboardStrings) => string][] = [
  ['receiptStockConsumed', (s) => s.receiptsRefusedStock],
  ['receiptStockGone', (s) => s.receiptsRefusedStock],
  ['receiptDebtPaid', (s) => s.receiptsRefusedDebtPaid],
  ['receiptLegacy', (s) => s.receiptsRefusedLegacy],
];

/** The sentence after the code word: "RECEIPT_X: sentence" gives "sentence". */
function sentenceAfter(text: string, kind: RefusalKind): string {
  const word = REFUSAL_CODE_WORDS[kind];
  const at = text.indexOf(word);
  return text.slice(at + word.length).replace(/^\s*:\s*/, '').trim();
}

function explained(failure: unknown, fallback: string, known: readonly [RefusalKind, (strings: DashboardStrings) => string][], strings: DashboardStrings) {
  const text = failureText(failure, fallback);
  for (const [kind, explanation] of known) {
    if (!isRefusal(text, kind)) continue;
    const sentence = sentenceAfter(text, kind);
    // The sentence is French: isolated left to right inside a message of either direction.
    return sentence === '' ? explanation(strings) : `${explanation(strings)}\n\u2066${sentence}\u2069`;
  }
  return text;
}

export function cancelFailureText(failure: unknown, strings: DashboardStrings): string {
  return explained(failure, strings.receiptsCancelFailed, cancelRefusals, strings);
}

export function deleteFailureText(failure: unknown, strings: DashboardStrings): string {
  return explained(failure, strings.receiptsDeleteFailed, [['receiptValidated', (s) => s.receiptsRefusedValidated]], strings);
}
